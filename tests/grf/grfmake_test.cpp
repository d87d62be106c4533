// grfmake round trips: what it writes, drawn again by the game's renderer,
// is the outline and the colours it was made from, on every screen; and the
// shipped pictures all pass the renderer's tests.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "grftest.h"
#include "host/png.h"

namespace {

struct runresult {
  int status;
  std::string output;  // standard output, then standard error
};

// lim: what the run may not exceed (a disk that fills up, say).
runresult run(const std::vector<std::string>& args, support::limits lim = {}) {
  support::outcome o = support::tool("grfmake", std::filesystem::current_path(), args, lim);
  return {o.status, o.out + o.err};
}

runresult run(const std::string& args, support::limits lim = {}) { return run(support::words(args), lim); }

const uint8_t patterns[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11},
    {0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC}, {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
};

struct rect {
  int left, top, right, bottom;  // inclusive
};

class GrfmakeTest : public grftest::GrfTest {
 protected:
  // True when every pixel of r (screen coordinates) shows one fill pattern
  // in colour c over colour 0, for some pattern other than plain paper.
  // With allpaper, a region left all paper counts too (a fill may be white).
  bool patternfilled(const rect& r, unsigned paper, int& found, bool allpaper = false) {
    for (int p = 0; p < 6; p++)
      for (unsigned c = 1; c <= screeninfo.maxcolour; c++) {
        if (p == 5 && c == paper && !allpaper) continue;  // all paper: not filled at all
        bool all = true;
        for (int y = r.top; y <= r.bottom && all; y++)
          for (int x = r.left; x <= r.right && all; x++)
            all = getpixel(x, y) == ((patterns[p][y & 7] & (0x80 >> (x & 7))) ? c : 0u);
        if (all) {
          found = p;
          return true;
        }
      }
    return false;
  }
};

// An outline with a region whose neck closes when the screen halves its
// rows: one seed at full size must become two on the 200-line screens.
TEST_F(GrfmakeTest, OutlineRoundTripFillsEveryPartOnEveryScreen) {
  std::vector<uint8_t> px(640 * 350, 1);
  auto box = [&](int l, int t, int r, int b) {
    for (int x = l; x <= r; x++) px[t * 640 + x] = px[b * 640 + x] = 0;
    for (int y = t; y <= b; y++) px[y * 640 + l] = px[y * 640 + r] = 0;
  };
  // Two squares joined by a corridor two rows high (rows 101 and 102).
  box(100, 60, 180, 140);
  box(260, 60, 340, 140);
  for (int x = 180; x <= 260; x++) px[100 * 640 + x] = px[103 * 640 + x] = 0;
  for (int y = 101; y <= 102; y++) px[y * 640 + 180] = px[y * 640 + 260] = 1;
  box(400, 200, 600, 300);
  ASSERT_TRUE(pc::writeindexedpng((dir / "o.png").string(), 640, 350, px.data(), {0x000000, 0xFFFFFF}));
  grftest::GrfTest::save("s.txt", "# the dumbbell, then the lone box\n140 100 4 7 1\n500 250 2 12 4\n");
  runresult r = run({"--outline", (dir / "o.png").string(), "--seeds", (dir / "s.txt").string(),
                    (dir / "ROUND.GRF").string()});
  ASSERT_EQ(r.status, 0) << r.output;

  open('V');
  draw("ROUND.GRF");
  for (int y = 1; y < 337; y++)
    for (int x = 1; x < 639; x++) {
      bool wantink = px[y * 640 + x] == 0 || y == 336;  // grfmake closes the bottom row
      ASSERT_EQ(ink(x, y), wantink) << x << "," << y;
    }
  EXPECT_EQ(getpixel(140, 100), 4u);
  EXPECT_EQ(getpixel(300, 100), 4u);  // through the corridor
  EXPECT_EQ(getpixel(220, 101), 4u);
  EXPECT_EQ(getpixel(500, 250), 2u);
  EXPECT_EQ(getpixel(50, 50), 15u);  // no seed: paper
  closegraph();

  struct screencase {
    char letter;
    int xd, yd;
  };
  for (const screencase& s : {screencase{'C', 2, 2}, screencase{'G', 1, 2}}) {
    open(s.letter);
    draw("ROUND.GRF");
    int found = -1;
    const rect right = {262 / s.xd + 1, 62 / s.yd + 1, 338 / s.xd - 1, 138 / s.yd - 1};
    const rect left = {102 / s.xd + 1, 62 / s.yd + 1, 178 / s.xd - 1, 138 / s.yd - 1};
    EXPECT_TRUE(patternfilled(left, screeninfo.maxcolour, found)) << s.letter;
    EXPECT_TRUE(patternfilled(right, screeninfo.maxcolour, found)) << s.letter << ": the far part of the neck";
    closegraph();
  }
}

// The seed points of a GRF file: its records follow the stream, which is the
// data length plus the check bytes that stand within it.
std::vector<std::pair<int, int>> seedsof(const std::string& bytes) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const int length = static_cast<int16_t>(b(0) | b(1) << 8);
  int checks = 0;
  for (int p : {static_cast<int>(b(54)), static_cast<int>(grfrules::checkposition2),
                static_cast<int>(grfrules::checkposition3), static_cast<int>(grfrules::checkposition4)})
    if (p < length && p < grfrules::checkpositionlimit) checks++;
  std::vector<std::pair<int, int>> seeds;
  for (size_t at = 64 + static_cast<size_t>(length + checks); at + 7 <= bytes.size(); at += 7)
    seeds.push_back({static_cast<int16_t>(b(at) | b(at + 1) << 8), static_cast<int16_t>(b(at + 2) | b(at + 3) << 8)});
  return seeds;
}

// Flat colour patches become regions with their EGA colours at full size
// and a complete fill of one pattern each on the other screens.
TEST_F(GrfmakeTest, PictureRoundTripKeepsColoursAndFillsEveryRegion) {
  const uint32_t colours[6] = {0x0000AA, 0x00AA00, 0xAA0000, 0xFFFF55, 0x55FFFF, 0xAA5500};
  const int egavalues[6] = {1, 2, 4, 62, 59, 20};
  std::vector<uint8_t> px(640 * 464);
  for (int y = 0; y < 464; y++)
    for (int x = 0; x < 640; x++) px[y * 640 + x] = static_cast<uint8_t>((y / 232) * 3 + x * 3 / 640);
  std::vector<uint32_t> pal(colours, colours + 6);
  ASSERT_TRUE(pc::writeindexedpng((dir / "p.png").string(), 640, 464, px.data(), pal));
  // Plain patches leave squares alike: written as drawn, with status 1.
  runresult r = run({"--no-marks", (dir / "p.png").string(), (dir / "PATCH.GRF").string()});
  ASSERT_EQ(r.status, 1) << r.output;

  // Patch centres in GRF coordinates (the picture is 337 rows high).
  auto centre = [](int i, int& x, int& y) {
    x = (i % 3) * 213 + 106;
    y = (i / 3) * 168 + 84;
  };
  const auto seeds = seedsof(support::readfile(dir / "PATCH.GRF"));
  open('V');
  draw("PATCH.GRF");
  for (int i = 0; i < 6; i++) {
    int x, y;
    centre(i, x, y);
    EXPECT_EQ(pc::screen().palette[getpixel(x, y)], egavalues[i]) << "patch " << i;
  }
  EXPECT_TRUE(ink(213, 84));  // a border between patches
  // Every pixel away from the borders shows its own patch's colour: no fill
  // ran over into a neighbour, not even along the frame.
  int wrong = 0;
  for (int y = 1; y < 336; y++)
    for (int x = 1; x < 639; x++) {
      const int py = y * 464 / 337, patch = (py / 232) * 3 + x * 3 / 640;
      const bool nearborder = std::abs(x - 213) < 3 || std::abs(x - 427) < 3 || std::abs(y - 168) < 3;
      if (nearborder || ink(x, y)) continue;
      if (pc::screen().palette[getpixel(x, y)] != egavalues[patch]) wrong++;
    }
  EXPECT_EQ(wrong, 0);
  closegraph();

  for (char letter : {'C', 'G', 'F', 'L'}) {
    open(letter);
    draw("PATCH.GRF");
    for (int i = 0; i < 6; i++) {
      int x, y;
      centre(i, x, y);
      x /= static_cast<int>(screeninfo.xscale);
      y /= static_cast<int>(screeninfo.yscale);
      const int half = 30 / static_cast<int>(screeninfo.yscale);
      rect inside = {x - half, y - half, x + half, y + half};
      int found = -1;
      if (screeninfo.colourclass == 0) {
        EXPECT_NE(getpixel(x, y), screeninfo.maxcolour) << letter << " patch " << i;
      } else {
        EXPECT_TRUE(patternfilled(inside, screeninfo.maxcolour, found, true)) << letter << " patch " << i;
        if (found == 5) {
          // All paper: right only if a seed was there to fill it so.
          bool seeded = false;
          for (const auto& sd : seeds) {
            int sx = sd.first / static_cast<int>(screeninfo.xscale), sy = sd.second / static_cast<int>(screeninfo.yscale);
            seeded = seeded || (sx > x - 40 / static_cast<int>(screeninfo.xscale) && sx < x + 40 && sy > y - half && sy < y + half);
          }
          EXPECT_TRUE(seeded) << letter << " patch " << i;
        }
      }
    }
    closegraph();
  }
}

TEST_F(GrfmakeTest, NamesTheFileForItsTargetName) {
  std::vector<uint8_t> px(64 * 48, 0);
  ASSERT_TRUE(pc::writeindexedpng((dir / "p.png").string(), 64, 48, px.data(), {0x0000AA}));
  // All one colour: written with status 1, its squares being alike.
  ASSERT_EQ(run({"--name", "OTHER.GRF", (dir / "p.png").string(), (dir / "X.GRF").string()}).status, 1);
  std::filesystem::rename(dir / "X.GRF", dir / "OTHER.GRF");
  EXPECT_EQ(drawinchild('V', "OTHER.GRF").status, 0);
  ASSERT_EQ(run({(dir / "p.png").string(), (dir / "Y.GRF").string()}).status, 1);
  std::filesystem::copy_file(dir / "Y.GRF", dir / "Z.GRF");
  EXPECT_EQ(drawinchild('V', "Y.GRF").status, 0);
  EXPECT_EQ(drawinchild('V', "Z.GRF").status, 1);
  // Bound to the name in upper case, as DOS knows it: made as cat.grf, it
  // plays as cat.grf and as CAT.GRF.
  ASSERT_EQ(run("'" + (dir / "p.png").string() + "' '" + (dir / "cat.grf").string() + "'").status, 1);
  std::filesystem::copy_file(dir / "cat.grf", dir / "CAT.GRF");
  EXPECT_EQ(drawinchild('V', "cat.grf").status, 0);
  EXPECT_EQ(drawinchild('V', "CAT.GRF").status, 0);
}

// Every kind of PNM, read by grfmake itself: binary and text, colour and
// grey in eight and sixteen bits, and bitmaps (1 is black).
TEST_F(GrfmakeTest, ReadsPnmPicturesOfEveryKind) {
  struct pnmcase {
    const char* name;
    std::string bytes;
    int want;  // the colour the picture is drawn in
  };
  // 4 x 2 pictures of EGA green (0x00AA00), dark grey and white.
  std::string rgb8 = "P6\n4 2\n255\n", grey16 = "P5\n4 2\n65535\n", rgbtext = "P3\n# green\n4 2\n255\n",
              greytext = "P2 4 2 65535\n";
  for (int i = 0; i < 8; i++) {
    rgb8 += std::string("\x00\xAA\x00", 3);
    grey16 += std::string("\x55\x55", 2);
    rgbtext += "0 170 0\n";
    greytext += "21845 ";
  }
  const pnmcase cases[] = {
      {"GREEN.GRF", rgb8, 2},
      {"GREY.GRF", grey16, 56},
      {"TGREEN.GRF", rgbtext, 2},
      {"TGREY.GRF", greytext, 56},
      {"BITS.GRF", std::string("P4\n4 2\n\x00\x00", 10), 63},
      {"TBITS.GRF", "P1\n4 2\n0000\n0 0 0 0\n", 63},
  };
  for (const pnmcase& c : cases) {
    save("p.pnm", c.bytes);
    runresult r = run({"--no-marks", (dir / "p.pnm").string(), (dir / c.name).string()});
    ASSERT_EQ(r.status, 1) << c.name << ": " << r.output;  // one colour: squares alike
    open('V');
    draw(c.name);
    EXPECT_EQ(pc::screen().palette[getpixel(320, 168)], c.want) << c.name;
    closegraph();
  }
  // One bitmap of 12 x 6 (rows padded to whole bytes in P4) in four
  // encodings makes the same picture.
  const char* rows[] = {"111111000000", "100001000000", "100001000111", "111111000111", "000000000111", "000000111111"};
  std::string encodings[] = {"P1\n12 6\n", "P4 12 6\n", "P5 12 6 255\n", "P2 12 6 1\n"};
  for (const char* row : rows) {
    unsigned bits = std::stoul(row, nullptr, 2) << 4;
    encodings[0] += std::string(row) + "\n";
    encodings[1] += std::string{static_cast<char>(bits >> 8), static_cast<char>(bits & 0xF0)};
    for (const char* p = row; *p != 0; p++) {
      encodings[2] += *p == '1' ? '\0' : '\xFF';
      encodings[3] += *p == '1' ? "0 " : "1 ";
    }
  }
  std::string first;
  for (const std::string& bytes : encodings) {
    save("b.pnm", bytes);
    runresult r = run({(dir / "b.pnm").string(), (dir / "B.PCX").string()});
    ASSERT_EQ(r.status, 0) << bytes << ": " << r.output;
    if (first.empty()) first = support::readfile(dir / "B.PCX");
    EXPECT_EQ(support::readfile(dir / "B.PCX"), first) << bytes;
  }
}

TEST_F(GrfmakeTest, UsageErrorsGiveOneLineAndStatus2) {
  const char* const cases[] = {
      "",
      "only-one-argument",
      "--colours 99 a.png B.GRF",
      "--bogus a.png B.GRF",
      "missing.png OUT.GRF",
      "--outline missing.png --seeds missing.txt OUT.GRF",
  };
  for (const char* args : cases) {
    runresult r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_FALSE(r.output.empty()) << args;
    EXPECT_EQ(r.output.substr(0, 9), "grfmake: ") << args;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << ": " << r.output;
  }
}

// Hostile or mistaken input ends with one line and status 2, never an abort
// and never the game's own fatal message.
TEST_F(GrfmakeTest, HostileInputAndBadRequestsAreOneLineAndStatus2) {
  support::writefile(dir / "huge.ppm", "P6 100000 100000 255\n");
  std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "BALLOON.GRF", dir / "BAD.GRF");
  std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "BALLOON.GRF", dir / "BALLOON.GRF");
  std::filesystem::create_directory(dir / "seeds");
  std::vector<uint8_t> px(64 * 48, 1);
  ASSERT_TRUE(pc::writeindexedpng((dir / "o.png").string(), 64, 48, px.data(), {0, 0xFFFFFF}));
  const std::string d = "'" + dir.string() + "/";
  struct badcase {
    std::string args, says;
  };
  const badcase cases[] = {
      {d + "huge.ppm' " + d + "OUT.GRF'", "100000 x 100000 pixels; grfmake reads pictures of up to 16384"},
      {"--preview " + d + "pv' " + d + "BAD.GRF'", "BAD.GRF: not a GRF picture the game can draw"},
      {"--preview " + d + "pv' --modes VZ " + d + "BALLOON.GRF'", "unknown screen letter 'Z'"},
      {"--preview " + d + "pv' --modes '' " + d + "BALLOON.GRF'", "--modes needs at least one screen letter"},
      {"--preview " + d + "pv' " + d + "seeds'", "seeds: Is a directory"},
      {"--outline " + d + "o.png' --seeds " + d + "seeds' " + d + "OUT.GRF'", "seeds: Is a directory"},
      {d + "o.png' " + d + "o.png'", "would write over the input"},
  };
  for (const badcase& c : cases) {
    runresult r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.output.rfind("grfmake: ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << ": " << r.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "OUT.GRF"));
}

// A disk that fills up under grfmake leaves the GRF and the previews that
// were there before as they were.
TEST_F(GrfmakeTest, AFullDiskLeavesOlderFilesWhole) {
  std::vector<uint8_t> px(64 * 48, 0);
  ASSERT_TRUE(pc::writeindexedpng((dir / "p.png").string(), 64, 48, px.data(), {0x0000AA}));
  std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "BALLOON.GRF", dir / "BALLOON.GRF");
  const std::string old = "an older file\n";
  for (const char* name : {"OUT.GRF", "pv-V.png"}) support::writefile(dir / name, old);
  for (std::string args : {"'" + (dir / "p.png").string() + "' '" + (dir / "OUT.GRF").string() + "'",
                           "--preview '" + (dir / "pv").string() + "' --modes V '" + (dir / "BALLOON.GRF").string() + "'"}) {
    // No room at all: the old code emptied the file and left it so.
    runresult r = run(args, support::limits{0, 0});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
  }
  for (const char* name : {"OUT.GRF", "pv-V.png"}) EXPECT_EQ(support::readfile(dir / name), old) << name;
}

TEST_F(GrfmakeTest, ShippedPicturesPassAndDrawOnEveryScreen) {
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TILVEN_IMAGES_DIR)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".GRF") continue;
    pictures++;
    std::filesystem::copy_file(entry.path(), dir / name);
    for (char letter : {'V', 'C', 'G', 'L', 'H'}) {
      support::outcome e = drawinchild(letter, name);
      EXPECT_EQ(e.status, 0) << name << " on " << letter;
      EXPECT_EQ(e.out, "") << name << " on " << letter;
    }
  }
  EXPECT_GT(pictures, 0);
}

}  // namespace

namespace {

// The balloon keeps a strip of plain sky along its top for MASTER level:
// there its 9 x 9 squares look exactly alike (their top row and left
// column, where the grid lines go, aside), in sixteen colours and in two.
TEST_F(GrfmakeTest, TheBalloonHasLookAlikeSquaresAtMaster) {
  std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "BALLOON.GRF", dir / "BALLOON.GRF");
  for (char letter : {'V', 'G'}) {
    open(letter);
    draw("BALLOON.GRF");
    const int w = screeninfo.maxx / 9, h = (screeninfo.maxy - 11) / 9 - 1;
    auto alike = [&](int c1, int r1, int c2, int r2) {
      for (int dy = 1; dy < h; dy++)
        for (int dx = 1; dx < w; dx++)
          if (getpixel(c1 * w + dx, r1 * h + dy) != getpixel(c2 * w + dx, r2 * h + dy)) return false;
      return true;
    };
    int withatwin = 0;
    for (int p = 0; p < 81; p++)
      for (int q = 0; q < 81; q++)
        if (p != q && alike(p % 9, p / 9, q % 9, q / 9)) {
          withatwin++;
          break;
        }
    EXPECT_GE(withatwin, 7) << letter;
    closegraph();
  }
}

}  // namespace

namespace {

// The look-alike check passes every shipped picture: below MASTER no square
// looks exactly like another, on any screen of the game.
TEST_F(GrfmakeTest, CheckPassesEveryShippedPicture) {
  std::string files;
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TILVEN_IMAGES_DIR))
    if (entry.path().extension() == ".GRF") files += " '" + entry.path().string() + "'", pictures++;
  runresult r = run("--check" + files);
  EXPECT_EQ(r.status, 0) << r.output;
  size_t passes = 0;
  for (size_t at = r.output.find("passes:"); at != std::string::npos; at = r.output.find("passes:", at + 1)) passes++;
  EXPECT_EQ(passes, static_cast<size_t>(pictures)) << r.output;
  // Ten screens, one row each.
  for (const char* row : {"V VGA", "E EGA", "F EGA", "L EGA", "N EGA", "C CGA", "G CGA", "M MCGA", "Q MCGA", "H Herc"})
    EXPECT_NE(r.output.find(std::string("  ") + row), std::string::npos) << row;
  // The balloon's plain strip of sky is merged at MASTER on the VGA screen.
  EXPECT_NE(r.output.find("on VE, MASTER merges: (0,0)=(1,0)=(2,0)=(3,0)=(4,0)=(5,0)=(6,0)=(7,0)=(8,0)"),
            std::string::npos)
      << r.output;
}

// A picture of plain blue with one red spot in its top-left square: at
// KID'S the other eight squares are all alike, on every screen; the check
// names them and fails. A file that does not draw under its name fails too.
TEST_F(GrfmakeTest, CheckNamesTwinsAndFailsOnThem) {
  std::vector<uint8_t> px(640 * 464, 0);
  for (int y = 40; y < 100; y++)
    for (int x = 40; x < 120; x++) px[y * 640 + x] = 1;
  ASSERT_TRUE(pc::writeindexedpng((dir / "p.png").string(), 640, 464, px.data(), {0x0000AA, 0xFF5555}));
  ASSERT_EQ(run("--no-marks '" + (dir / "p.png").string() + "' '" + (dir / "SPOT.GRF").string() + "'").status, 1);
  runresult r = run("--check '" + (dir / "SPOT.GRF").string() + "'");
  EXPECT_EQ(r.status, 1) << r.output;
  const size_t row = r.output.find("  V VGA 640x350");
  ASSERT_NE(row, std::string::npos) << r.output;
  std::istringstream words(r.output.substr(row, r.output.find('\n', row) - row));
  std::string letter, adapter, size, kids;
  words >> letter >> adapter >> size >> kids;
  EXPECT_EQ(kids, "8/9") << r.output;
  EXPECT_NE(r.output.find("KID'S twins: (1,0)=(2,0)=(0,1)=(1,1)=(2,1)=(0,2)=(1,2)=(2,2)"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("FAILS"), std::string::npos);

  std::filesystem::copy_file(dir / "SPOT.GRF", dir / "OTHER.GRF");
  r = run("--check '" + (dir / "OTHER.GRF").string() + "' '" + (dir / "SPOT.GRF").string() + "'");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("the game cannot draw it"), std::string::npos) << r.output;
}

// Without an output name the picture goes into the player's own pictures
// folder (made, with the shipped pictures, on first use) under an 8.3
// upper-case name; all one blue, its squares would be alike as a GRF, so it
// becomes a PCX, which the game plays at every level.
TEST_F(GrfmakeTest, WithoutAnOutputNameThePictureGoesIntoTheOwnFolder) {
  std::vector<uint8_t> px(64 * 48, 0);
  ASSERT_TRUE(pc::writeindexedpng((dir / "my pic.v2.png").string(), 64, 48, px.data(), {0x0000AA}));
  std::filesystem::copy_file(dir / "my pic.v2.png", dir / "a_very_long_name.png");
  const std::string env = "XDG_DATA_HOME=" + (dir / "data").string();
  const std::filesystem::path own = dir / "data/tilven/pictures";
  struct namecase {
    const char* options;
    const char* picture;
    const char* grf;
  };
  for (const namecase& c : {namecase{"", "my pic.v2.png", "MYPIC.PCX"}, namecase{"", "a_very_long_name.png", "A_VERY_L.PCX"},
                            namecase{"--name mine.grf ", "my pic.v2.png", "MINE.PCX"}, namecase{"--name X ", "my pic.v2.png", "X.PCX"}}) {
    std::vector<std::string> args = {"/usr/bin/env", env, TILVEN_BINARY_DIR "/grfmake"};
    for (const std::string& w : support::words(c.options)) args.push_back(w);
    args.push_back((dir / c.picture).string());
    const support::outcome o = support::run(std::filesystem::current_path(), args);
    const std::string output = o.out + o.err;
    EXPECT_EQ(o.status, 0) << output;
    EXPECT_NE(output.find("wrote " + (own / c.grf).string()), std::string::npos) << output;
    EXPECT_NE(output.find("a PCX picture: as a GRF some of its squares would look exactly alike"), std::string::npos)
        << output;
  }
  // Asked for a GRF there, it refuses and writes nothing.
  const support::outcome o = support::run(std::filesystem::current_path(),
      {"/usr/bin/env", env, TILVEN_BINARY_DIR "/grfmake", "--format", "grf", "--no-marks", (dir / "my pic.v2.png").string()});
  EXPECT_EQ(o.status, 2) << o.out << o.err;
  EXPECT_FALSE(std::filesystem::exists(own / "MYPIC.GRF"));
  EXPECT_TRUE(std::filesystem::exists(own / "TILVEN.GRF"));
  EXPECT_TRUE(std::filesystem::exists(own / "PARROT.PCX"));
}

}  // namespace

namespace {

// A second picture of a name already in the player's folder takes the next
// free 8.3 name and says so; --replace replaces; an explicit OUT is written
// as named, as always.
TEST_F(GrfmakeTest, APictureOfATakenNameTakesTheNextFreeOneUnlessReplaceIsGiven) {
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  std::vector<uint8_t> px(64 * 48, 0);
  ASSERT_TRUE(pc::writeindexedpng((dir / "a/rose.png").string(), 64, 48, px.data(), {0xAA0000}));
  ASSERT_TRUE(pc::writeindexedpng((dir / "b/rose.png").string(), 64, 48, px.data(), {0x00AA00}));
  ASSERT_TRUE(pc::writeindexedpng((dir / "b/abcdefgh.png").string(), 64, 48, px.data(), {0x0000AA}));
  const std::filesystem::path own = dir / "data/tilven/pictures";
  auto grfmake = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", "XDG_DATA_HOME=" + (dir / "data").string(),
                               TILVEN_BINARY_DIR "/grfmake", "--format", "pcx"});
    return support::run(dir, args);
  };
  struct clashcase {
    std::vector<std::string> args;
    const char* wrote;
    const char* said;  // empty: no word of a clash
  };
  const clashcase cases[] = {
      {{"a/rose.png"}, "ROSE.PCX", ""},
      {{"b/rose.png"}, "ROSE1.PCX", "ROSE.PCX is taken, so it is ROSE1.PCX (--replace replaces it)"},
      {{"b/rose.png"}, "ROSE2.PCX", "ROSE.PCX is taken, so it is ROSE2.PCX"},
      {{"--name", "rose1", "a/rose.png"}, "ROSE11.PCX", "ROSE1.PCX is taken, so it is ROSE11.PCX"},
      {{"b/abcdefgh.png"}, "ABCDEFGH.PCX", ""},
      {{"b/abcdefgh.png"}, "ABCDEFG1.PCX", "ABCDEFGH.PCX is taken, so it is ABCDEFG1.PCX"},
      {{"--replace", "b/rose.png"}, "ROSE.PCX", ""},
  };
  for (const clashcase& c : cases) {
    const support::outcome o = grfmake(c.args);
    SCOPED_TRACE(o.out + o.err);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("wrote " + (own / c.wrote).string() + ","), std::string::npos);
    EXPECT_EQ(o.out.find("is taken") != std::string::npos, *c.said != 0);
    if (*c.said) {
      EXPECT_NE(o.out.find(c.said), std::string::npos);
    }
  }
  // The first rose was replaced by the second only when asked: ROSE.PCX and
  // ROSE1.PCX are now the same picture, and nothing else went.
  EXPECT_TRUE(support::readfile(own / "ROSE.PCX") == support::readfile(own / "ROSE1.PCX"));
  EXPECT_TRUE(support::readfile(own / "ROSE.PCX") != support::readfile(own / "ROSE11.PCX"));
  for (const char* kept : {"ROSE2.PCX", "ROSE11.PCX", "ABCDEFGH.PCX", "ABCDEFG1.PCX", "TILVEN.GRF"})
    EXPECT_TRUE(std::filesystem::exists(own / kept)) << kept;

  // An explicit OUT keeps its meaning: written as named, over what was there.
  ASSERT_EQ(grfmake({"a/rose.png", (own / "ROSE2.PCX").string()}).status, 0);
  EXPECT_TRUE(support::readfile(own / "ROSE2.PCX") == support::readfile(own / "ROSE11.PCX"));
  const support::outcome both = grfmake({"--replace", "a/rose.png", "OUT.PCX"});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--replace is for your pictures folder"), std::string::npos) << both.err;
}

}  // namespace

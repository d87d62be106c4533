// The validity tests: guard words, stamp, name checks and check bytes, the
// order of failure (outline first, then the fatal error), and the binding
// of a file to its name.
#include <png.h>

#include <cstring>

#include "grftest.h"

namespace {

using grftest::grfparts;

// A stream long enough for every check position: rows 100 to 103, each
// with ink at columns 200 to 207; and a seed that would fill below them.
grfparts longfile() {
  grfparts s;
  s.name = "LONG.GRF";
  s.starty = 100;
  std::string row(200, '.');
  row += "########";
  s.data = grftest::rows({row, row, row, row});
  s.check1 = 50;
  s.fills.push_back(grftest::fill(300, 150, 4, 1, 1));
  return s;
}

// The colour of a screenshot pixel as 0xRRGGBB.
uint32_t shotpixel(const std::filesystem::path& png, int x, int y) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.string().c_str())) return 0xFFFFFFFF;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return 0xFFFFFFFF;
  const uint8_t* p = &buf[(static_cast<size_t>(y) * image.width + x) * 3];
  return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

class CheckTest : public grftest::GrfTest {};

TEST_F(CheckTest, CheckBytesStandWhereTheFileSays) {
  struct passing {
    const char* what;
    grfparts parts;
    int inkx, inky;
  };
  std::vector<passing> cases;
  {
    grfparts s;
    s.firstx = 16;
    s.starty = 10;
    s.data = {0x7F, 0x7F, 0x7F, 0x7F, 0xC1, 0x00, 0x7F};
    s.check1 = 5;  // between a run's count and its value
    cases.push_back({"before the value byte of a run", s, 48, 10});
  }
  {
    grfparts s;
    s.firstx = 16;
    s.starty = 10;
    s.data.assign(30, 0x7F);
    s.check1 = grfrules::checkposition2;  // two check bytes at one place
    cases.push_back({"two at one position", s, 16 + 8 * 29, 10});
  }
  cases.push_back({"all four in a long stream", longfile(), 200, 103});
  {
    grfparts s = longfile();
    s.check1 = grfrules::checkpositionlimit;  // at the limit: no check byte
    cases.push_back({"none for a position at the limit", s, 207, 100});
  }
  open('V');
  for (passing& c : cases) {
    c.parts.name = "P.GRF";
    draw(c.parts);
    EXPECT_TRUE(ink(c.inkx, c.inky)) << c.what;
  }
}

TEST_F(CheckTest, FillsFollowAStreamWhoseCheckPositionsLieBeyondIt) {
  open('V');
  grfparts s;
  s.firstx = 16;
  s.starty = 10;
  s.data = {0x00};
  s.check1 = 2;  // beyond the one data byte: never written, never read
  s.fills.push_back(grftest::fill(300, 200, 4, 1, 1));
  draw(s);
  EXPECT_EQ(getpixel(300, 200), 4u);
}

struct failingcase {
  const char* what;
  void (*spoil)(grfparts&);
};

const failingcase failingcases[] = {
    {"guard word 1 not above the first threshold", [](grfparts& s) { s.guard[0] = grfrules::guardthreshold1; }},
    {"guard word 2 not below the first threshold", [](grfparts& s) { s.guard[1] = grfrules::guardthreshold1; }},
    {"guard word 3 not above the second threshold", [](grfparts& s) { s.guard[2] = grfrules::guardthreshold2; }},
    {"guard word 4 not below the second threshold", [](grfparts& s) { s.guard[3] = grfrules::guardthreshold2; }},
    {"a stamp byte below the range", [](grfparts& s) { s.stamp[3] = static_cast<char>(grfrules::stampfirst - 1); }},
    {"a stamp byte above the range", [](grfparts& s) { s.stamp[13] = static_cast<char>(grfrules::stamplast + 1); }},
    {"name check 2", [](grfparts& s) { s.namecheck[0] = 0; }},
    {"name check 3", [](grfparts& s) { s.namecheck[1] = 0; }},
    {"name check 4", [](grfparts& s) { s.namecheck[2] = 0; }},
    {"the first check byte", [](grfparts& s) { s.checkbyte[0] = 0; }},
    {"the second check byte", [](grfparts& s) { s.checkbyte[1] = 0; }},
    {"the third check byte", [](grfparts& s) { s.checkbyte[2] = 0; }},
    {"the fourth check byte", [](grfparts& s) { s.checkbyte[3] = 0; }},
    {"two check bytes at one place in the wrong order",
     [](grfparts& s) {
       s.check1 = grfrules::checkposition2;
       int c[3];
       grftest::expectedchecks(s.name, s.check1, c);
       s.checkbyte[0] = c[0];
       s.checkbyte[1] = s.check1;
     }},
    {"a check byte past the end of a short file",
     [](grfparts& s) {
       s.datalength = static_cast<int>(s.data.size());
       s.cut = grfrules::checkposition2 + 1;  // the stream ends before the second check byte
       s.check1 = 10;
       s.fills.clear();
     }},
};

class FailingTest : public grftest::GrfTest, public ::testing::WithParamInterface<failingcase> {};

TEST_P(FailingTest, DrawsTheOutlineThenEndsTheProgram) {
  grfparts s = longfile();
  GetParam().spoil(s);
  save(s.name, grftest::build(s));
  ending e = drawinchild('V', s.name);
  EXPECT_EQ(e.status, 1) << GetParam().what;
  EXPECT_EQ(e.output, "GRF INPUT FILE ERROR\n\n") << GetParam().what;
  // The outline is there, the fills are not.
  if (s.cut < 0) {
    EXPECT_EQ(shotpixel(dir / "shot.png", 200, 101), 0x000000u) << GetParam().what;
  }
  EXPECT_EQ(shotpixel(dir / "shot.png", 300, 150), 0xFFFFFFu) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Grf, FailingTest, ::testing::ValuesIn(failingcases));

TEST_F(CheckTest, AValidFileDrawsInAChildToo) {
  grfparts s = longfile();
  save(s.name, grftest::build(s));
  ending e = drawinchild('V', s.name);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.output, "");
}

TEST_F(CheckTest, AFileThatDoesNotOpenEndsTheProgram) {
  ending e = drawinchild('V', "NOSUCH.GRF");
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.output, "INPUT FILE ERROR \n\n");
}

TEST_F(CheckTest, AShortHeaderFails) {
  grfparts s = longfile();
  save(s.name, grftest::build(s).substr(0, 50));
  ending e = drawinchild('V', s.name);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.output, "GRF INPUT FILE ERROR\n\n");
}

struct namecase {
  const char* openedas;
  bool passes;
};

class NameTest : public grftest::GrfTest, public ::testing::WithParamInterface<namecase> {};

TEST_P(NameTest, AFileIsBoundToItsName) {
  grfparts s = longfile();
  s.name = "TILVEN.GRF";
  save(GetParam().openedas, grftest::build(s));
  ending e = drawinchild('V', GetParam().openedas);
  EXPECT_EQ(e.status, GetParam().passes ? 0 : 1) << GetParam().openedas;
  EXPECT_EQ(e.output, GetParam().passes ? "" : "GRF INPUT FILE ERROR\n\n") << GetParam().openedas;
}

const namecase namecases[] = {
    {"TILVEN.GRF", true},   {"TIGERS.GRF", true},  {"TI.GRF.GRF", true}, {"TXLVEN.GRF", false},
    {"XILVEN.GRF", false},  {"TILVENS.GRF", false}, {"TILVE.GRF", false},
    // DOS names are upper case: the case a name is stored in does not count.
    {"tilven.grf", true},   {"Tilven.Grf", true},   {"tigers.grf", true}, {"txlven.grf", false},
};

INSTANTIATE_TEST_SUITE_P(Grf, NameTest, ::testing::ValuesIn(namecases));

}  // namespace

namespace {

// Outside input: whatever a file holds, the renderer draws it or refuses
// it, and never faults.
TEST_F(CheckTest, MangledFilesAreDrawnOrRefusedNeverCrash) {
  grftest::grfparts s = longfile();
  s.name = "M.GRF";
  for (int i = 0; i < 6; i++) s.fills.push_back(grftest::fill(40 * i + 20, 30 * i + 10, i * 3, i * 4, i));
  const std::string good = grftest::build(s);
  unsigned rng = 12345;
  auto next = [&rng]() { return rng = rng * 1103515245u + 12345u, (rng >> 16) & 0x7FFF; };
  for (int round = 0; round < 40; round++) {
    std::string bytes = good;
    if (round % 4 == 3) {
      bytes.resize(next() % bytes.size());
    } else {
      // Anything in the header or the stream, often the limits and places.
      for (int n = 1 + next() % 6; n > 0; n--) {
        size_t at = round % 2 ? next() % 64 : next() % bytes.size();
        bytes[at] = static_cast<char>(next() & 0xFF);
      }
    }
    save("M.GRF", bytes);
    const char letter = "VCGL"[round % 4];
    ending e = drawinchild(letter, "M.GRF");
    EXPECT_TRUE(e.status == 0 || e.status == 1) << "round " << round << " on " << letter << ": " << e.status;
  }
}

}  // namespace

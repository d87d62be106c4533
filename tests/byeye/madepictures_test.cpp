// Pictures of the kinds players bring (logos and signs on plain grounds,
// cartoons, screenshots, photos, smooth gradients, patterns), made with
// ImageMagick and turned into puzzle pictures the documented way (grfmake
// PICTURE, into the own pictures folder) and the page's way (the same
// converter on the decoded pixels): the game's own drawing and search find
// no look-alike squares it would keep apart on any screen at any level, and
// each made picture is solved from screenshots alone at three levels, on
// screens V, E, C, L and H in turn, so that the table solves every level on
// every one of those screens.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "devices/screeninfo.h"
#include "support/byeye.h"
#include "support/files.h"
#include "support/planner.h"
#include "support/pngread.h"
#include "support/run.h"
#include "ui/mainmenu.h"

namespace {

namespace fs = std::filesystem;

struct madecase {
  const char* file;       // what the player has
  int width, height;
  const char* magick;     // ImageMagick's drawing of it, up to the output name
};

const madecase cases[] = {
    {"logo.png", 400, 300, "-size 400x300 xc:none -fill red -draw 'circle 200,150 200,50' -fill blue "
                           "-draw 'rectangle 20,20 120,120'"},
    {"sign.png", 600, 200, "-size 600x200 xc:'#FFD700' -fill black -draw 'rectangle 40,80 560,120' "
                           "-draw 'rectangle 40,150 300,165'"},
    {"cartoon.png", 500, 400, "-size 500x400 xc:skyblue -fill green -draw 'ellipse 250,400 300,120 0,360' "
                              "-fill yellow -draw 'circle 420,70 450,70' -fill brown "
                              "-draw 'rectangle 200,200 300,300' -fill white -draw 'ellipse 120,80 60,25 0,360'"},
    {"screenshot.png", 800, 600, "-size 800x600 xc:'#C0C0C0' -fill '#000080' -draw 'rectangle 0,0 800,30' "
                                 "-fill white -draw 'rectangle 20,60 560,560' -fill '#808080' "
                                 "-draw 'rectangle 600,60 780,100' -draw 'rectangle 600,120 780,160'"},
    {"photo.jpg", 640, 480, "-size 640x480 -seed 7 plasma:tan-steelblue -blur 0x2"},
    {"sky.png", 640, 480, "-size 640x480 gradient:navy-lightblue"},
    {"tiles.png", 640, 480, "-size 160x120 pattern:checkerboard -scale 400%"},
    {"plain.png", 320, 240, "-size 320x240 xc:'#336699'"},
    {"stripes.png", 640, 480, "-size 320x240 pattern:hs_horizontal -scale 200%"},
};

// From the title to the start prompt of the one picture of its kind in the
// folder (a PCX beside TILVEN.GRF, which the picker offers first).
std::string opening(bool pcx, uint8_t level) {
  if (!pcx) return plan::tostart(false, level);
  std::string s = "key space\nwait 100\nkey enter\nwait 100\n" + plan::arrows(START, PCX) +
                  "key enter\nwait 100\nkey enter\nwait 100\n";
  if (level != startinglevel)
    s += plan::arrows(START, LEVEL) + "key enter\n" + plan::arrows(startinglevel, level) + "key enter\n";
  return s + "key enter\nwait 300\n";
}

struct shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// The grid a level lays over a screenshot, as the game lays it: only what
// lies inside each square's dashed lines tells it by eye.
struct grid {
  int n, w, h;
  grid(int cols, const shot& s)
      : n(cols),
        w(gridsquarewidth(static_cast<int16_t>(std::min(s.width - 1, 639)), static_cast<int16_t>(cols))),
        h(gridsquareheight(static_cast<int16_t>(std::min(s.height - 1, 349)), static_cast<int16_t>(cols))) {}
  bool same(const shot& a, int pa, const shot& b, int pb) const {
    const int ax = pa % n * w, ay = pa / n * h, bx = pb % n * w, by = pb / n * h;
    for (int dy = 1; dy < h; dy++)
      if (std::memcmp(&a.rgb[(static_cast<size_t>(ay + dy) * a.width + ax + 1) * 3],
                      &b.rgb[(static_cast<size_t>(by + dy) * b.width + bx + 1) * 3], static_cast<size_t>(w - 1) * 3))
        return false;
    return true;
  }
};

// Looks at the whole picture and at the scrambled board, puts each square
// where its pixels belong (a look-alike in any place that shows them), and
// expects the level's banner.
void solvebyeye(const fs::path& dir, bool pcx, uint8_t level, char letter) {
  SCOPED_TRACE(std::string("level ") + levels[level].name + " on screen " + letter);
  const std::vector<std::string> args{std::string(1, letter), "--no-mouse", "--seed", std::to_string(3 + level)};
  const std::string started = "key space\nwait 100\n";
  ASSERT_EQ(support::play(dir, opening(pcx, level) + "shot solved.png\n" + started + "shot board.png\n", args).status,
            0);
  shot solved, board;
  solved.rgb = support::pngrgb(dir / "solved.png", &solved.width, &solved.height);
  board.rgb = support::pngrgb(dir / "board.png", &board.width, &board.height);
  const grid g(levels[level].grid, solved);
  const int n = g.n * g.n;
  std::vector<int> belongs(n, -1);
  std::vector<bool> taken(n, false);
  for (int p = 0; p < n; p++) {
    for (int h = 0; h < n && belongs[p] < 0; h++)
      if (!taken[h] && g.same(board, p, solved, h)) belongs[p] = h, taken[h] = true;
    ASSERT_GE(belongs[p], 0) << "the square at " << p << " fits no place";
  }
  const support::game run =
      support::play(dir, opening(pcx, level) + started + byeye::moves(belongs, g.n) + "wait 100\n", args);
  ASSERT_EQ(run.status, 0);
  const std::string banner = "\"LEVEL " + std::to_string(level + 1) + ", SCORE";
  EXPECT_NE(run.transcript.find(banner), std::string::npos) << "no banner: " << run.transcript.substr(0, 1500);
}

TEST(MadePictures, EveryKindIsFinishableByEyeOnEveryScreenAndLevel) {
  const char screens[] = "VECLH";
  // Pair p is level p / 5 on screen (p + level) % 5: the first 25 are every
  // level on every screen.
  static_assert(std::size(cases) * 3 >= 25, "enough pictures for every level on every screen");
  int pair = 0;
  for (const madecase& c : cases) {
    SCOPED_TRACE(c.file);
    support::scratch dir("made");
    const support::outcome drawn =
        support::shell(dir, std::string("convert ") + c.magick + " " + c.file + " && convert " + c.file +
                                " -depth 8 rgba:page.rgba");
    ASSERT_EQ(drawn.status, 0) << drawn.err;

    // grfmake PICTURE, into the own pictures folder.
    const support::outcome made = support::run(
        dir, {"/usr/bin/env", "XDG_DATA_HOME=" + (dir / "data").string(), TILVEN_BINARY_DIR "/grfmake", c.file});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const size_t at = made.out.find("pictures/");
    ASSERT_NE(at, std::string::npos) << made.out;
    const std::string name = made.out.substr(at + 9, made.out.find(',', at) - at - 9);
    const fs::path own = dir / "data/tilven/pictures" / name;
    ASSERT_TRUE(fs::exists(own)) << made.out;

    // The page's way: the converter on the decoded pixels.
    const std::string rgba = support::readfile(dir / "page.rgba");
    ASSERT_EQ(rgba.size(), static_cast<size_t>(c.width) * c.height * 4);
    const std::vector<uint8_t> page = convert::makepcx(
        convert::fromrgba(reinterpret_cast<const uint8_t*>(rgba.data()), c.width, c.height));
    support::writefile(dir / "PAGE.PCX", std::string(page.begin(), page.end()));

    // The game's own drawing and search, every screen, every level (grfmake
    // ran the same check on what it wrote before writing it).
    const support::outcome check = support::tool("grfmake", dir, {"--check", "PAGE.PCX"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;

    // Solved by eye: the next three of the 25 pairs of level and screen.
    support::scratch play("madeplay");
    fs::copy_file(own, play / name);
    const bool pcx = fs::path(name).extension() == ".PCX";
    if (pcx) play.addpicture("TILVEN.GRF");
    for (int k = 0; k < 3; k++, pair++) {
      const uint8_t level = static_cast<uint8_t>(pair % 25 / 5);
      solvebyeye(play, pcx, level, screens[(pair % 5 + level) % 5]);
    }
  }
}

}  // namespace

namespace {

// "(2,0)=(3,0)  (1,1)=(2,1)" as positions in reading order, group by group.
std::vector<std::vector<int>> groupsof(const std::string& text, int cols) {
  std::vector<std::vector<int>> out;
  std::istringstream words(text);
  for (std::string group; words >> group;) {
    out.emplace_back();
    for (size_t at = group.find('('); at != std::string::npos; at = group.find('(', at + 1)) {
      int c = 0, r = 0;
      std::sscanf(group.c_str() + at, "(%d,%d)", &c, &r);
      out.back().push_back(r * cols + c);
    }
  }
  return out;
}

// A PCX from elsewhere keeps its look-alikes: the check names the twins the
// game's search leaves apart, and the game, started on the same picture,
// gives exactly those numbers of their own and the merged ones one number.
TEST(MadePictures, TheCheckAgreesWithTheGameOnAPcxWithTraps) {
  support::scratch dir("trapped");
  ASSERT_EQ(support::shell(dir, "convert -size 400x300 xc:white -fill red -draw 'circle 200,150 200,50' -fill blue "
                                "-draw 'rectangle 20,20 120,120' -type Palette PCX:LOGO.PCX")
                .status,
            0);
  const support::outcome check = support::tool("grfmake", dir, {"--check", "LOGO.PCX"});
  EXPECT_EQ(check.status, 1) << check.out;
  int traps = 0, merges = 0;
  for (const std::string& line : support::lines(check.out)) {
    const size_t comma = line.find(", "), colon = line.find(": ");
    if (line.rfind("  on ", 0) != 0 || comma == std::string::npos || colon == std::string::npos) continue;
    const char letter = line[5];
    const std::string what = line.substr(comma + 2, colon - comma - 2);
    const bool trap = what.find(" traps") != std::string::npos;
    if (!trap && what.find(" merges") == std::string::npos) continue;
    uint8_t level = 0;
    while (level < levels.count && what.rfind(levels[level].name, 0) != 0) level++;
    ASSERT_LT(level, levels.count) << line;
    const plan::board b = plan::scrambled(dir, 1, std::string(1, letter).c_str(), level, "LOGO.PCX");
    for (const std::vector<int>& g : groupsof(line.substr(colon + 2), b.cols)) {
      bool one = true;
      for (int p : g) one = one && b.home[p] == b.home[g[0]];
      EXPECT_EQ(one, !trap) << line;
      (trap ? traps : merges)++;
    }
  }
  EXPECT_GT(traps, 0) << check.out;
  EXPECT_GT(merges, 0) << check.out;
}

}  // namespace

// Video start-up: each command-line letter, and each adapter that detection
// can find, to the screen metrics the rest of the game reads.
#include <gtest/gtest.h>

#include <string>

#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "platform/private/screen.h"

namespace {

// What one start-up should leave in screeninfo. The midpoints and the highest colour are not
// listed, since the test works them out from maxx, maxy and colours.
struct expected {
  int16_t driver, mode, maxx, maxy, colours;
  int16_t pcx;
  // 2 where the mode is the coarse one in that direction: 320 columns give xscale 2 and 200 rows
  // give yscale 2, while 640 columns and 348 or 350 rows give 1.
  uint16_t xscale, yscale;
  // Neither follows from the mode alone: E and F open the same one, yet F has class 1 and no
  // second page.
  uint8_t colourclass, secondpage;
};

struct lettercase {
  const char* arg;      // nullptr: no argument
  const char* adapter;  // what detection finds
  expected want;
  uint8_t flashcursor;
};

constexpr expected vgarow{9, 1, 639, 349, 16, 5, 1, 1, 0, 1};

// On a VGA, S, J, K, D, X, an empty argument and none at all expect the same row. P expects the
// detected row without the second page, and J the detected row with flashcursor at 1. The place in
// the table becomes part of the test's name, so a row put in the middle renames those after it.
const lettercase lettercases[] = {
    {"C", "vga", {1, 3, 319, 199, 4, 0, 2, 2, 2, 0}, 0},
    {"G", "vga", {1, 4, 639, 199, 2, 1, 1, 2, 1, 0}, 0},
    {"M", "vga", {2, 4, 639, 199, 2, -99, 1, 2, 1, 0}, 0},
    {"Q", "vga", {2, 5, 639, 349, 2, 6, 1, 1, 1, 0}, 0},
    {"E", "vga", {3, 1, 639, 349, 16, 5, 1, 1, 0, 1}, 0},
    {"F", "vga", {3, 1, 639, 349, 16, 5, 1, 1, 1, 0}, 0},
    {"L", "vga", {4, 0, 639, 199, 16, 3, 1, 2, 0, 0}, 0},
    {"N", "vga", {5, 0, 639, 349, 2, 4, 1, 1, 1, 0}, 0},
    {"H", "vga", {7, 0, 639, 347, 2, 9, 1, 1, 1, 1}, 0},
    {"V", "vga", vgarow, 0},
    {"P", "vga", {9, 1, 639, 349, 16, 5, 1, 1, 0, 0}, 0},
    {"S", "vga", vgarow, 0},
    {"J", "vga", vgarow, 1},
    {"K", "vga", vgarow, 0},
    {"D", "vga", vgarow, 0},
    {nullptr, "vga", vgarow, 0},
    {"X", "vga", vgarow, 0},
    {"", "vga", vgarow, 0},
    // Lower case counts as upper case; only the first letter counts.
    {"c", "vga", {1, 3, 319, 199, 4, 0, 2, 2, 2, 0}, 0},
    {"h", "vga", {7, 0, 639, 347, 2, 9, 1, 1, 1, 1}, 0},
    {"j", "vga", vgarow, 1},
    {"VGA", "vga", vgarow, 0},
    {"Cga", "vga", {1, 3, 319, 199, 4, 0, 2, 2, 2, 0}, 0},
    // A forced letter ignores what is fitted.
    {"V", "cga", vgarow, 0},
    // Detection takes the row without a letter condition.
    {nullptr, "cga", {1, 3, 319, 199, 4, 0, 2, 2, 2, 0}, 0},
    {nullptr, "mcga", {2, 4, 639, 199, 2, -99, 1, 2, 1, 0}, 0},
    {nullptr, "ega", {3, 1, 639, 349, 16, 5, 1, 1, 0, 1}, 0},
    {nullptr, "ega64", {4, 0, 639, 199, 16, 3, 1, 2, 0, 0}, 0},
    {nullptr, "egamono", {5, 0, 639, 349, 2, 4, 1, 1, 1, 0}, 0},
    {nullptr, "herc", {7, 0, 639, 347, 2, 9, 1, 1, 1, 1}, 0},
    {"P", "ega", {3, 1, 639, 349, 16, 5, 1, 1, 0, 0}, 0},
    {"P", "herc", {7, 0, 639, 347, 2, 9, 1, 1, 1, 0}, 0},
    {"J", "cga", {1, 3, 319, 199, 4, 0, 2, 2, 2, 0}, 1},
    {"K", "ega64", {4, 0, 639, 199, 16, 3, 1, 2, 0, 0}, 0},
};

class VideoSetup : public ::testing::TestWithParam<lettercase> {
 protected:
  void SetUp() override {
    pc::useendlessheadless();
    gamestate.flashcursor = 1;  // must be cleared by every letter but J
  }
  // The chosen adapter would otherwise stay in force for the tests that follow in this process.
  void TearDown() override {
    closegraph();
    pc::setadapter("vga");
  }
};

TEST_P(VideoSetup, FillsScreenInfoByLetterAndAdapter) {
  const lettercase& c = GetParam();
  // Detection happens inside videosetup, so the adapter has to be chosen first; a name that
  // setadapter refuses stops the case here.
  ASSERT_TRUE(pc::setadapter(c.adapter));
  char prog[] = "tilven";
  // argv needs characters that can be written to, which a literal's are not, so the argument is
  // copied into a string that outlives the call.
  std::string arg = c.arg ? c.arg : "";
  char* argv[] = {prog, arg.data(), nullptr};
  // The count alone tells no argument (1) from an empty one (2), as argv[1] is an empty string in
  // both.
  videosetup(c.arg ? 2 : 1, argv);

  const screeninfotype& s = screeninfo;
  EXPECT_EQ(s.graphdriver, c.want.driver);
  EXPECT_EQ(s.graphmode, c.want.mode);
  EXPECT_EQ(s.maxx, c.want.maxx);
  EXPECT_EQ(s.maxy, c.want.maxy);
  // Halves are rounded down: 639 gives 319, 349 gives 174 and 347 gives 173.
  EXPECT_EQ(s.midx, c.want.maxx / 2);
  EXPECT_EQ(s.midy, c.want.maxy / 2);
  EXPECT_EQ(s.numcolours, c.want.colours);
  EXPECT_EQ(s.maxcolour, c.want.colours - 1);
  EXPECT_EQ(s.backcolour, 0);
  EXPECT_EQ(s.charheight, 8);
  EXPECT_EQ(s.pcxdisplay, c.want.pcx);
  EXPECT_EQ(s.xscale, c.want.xscale);
  EXPECT_EQ(s.yscale, c.want.yscale);
  EXPECT_EQ(s.colourclass, c.want.colourclass);
  EXPECT_EQ(s.secondpage, c.want.secondpage);
  EXPECT_EQ(gamestate.flashcursor, c.flashcursor);

  // The graphics library really is in that mode, and the defaults are set.
  EXPECT_TRUE(pc::screen().open);
  EXPECT_EQ(pc::screen().driver, c.want.driver);
  EXPECT_EQ(pc::screen().mode, c.want.mode);
  fillsettingstype fill{};
  getfillsettings(&fill);
  EXPECT_EQ(fill.pattern, EMPTY_FILL);
  EXPECT_EQ(fill.color, 0);
  EXPECT_EQ(textheight("H"), 8);
  EXPECT_EQ(textwidth("HH"), 16);  // size 1
}

// Test names may hold only letters, digits and underscores and must differ, so a null argument
// becomes "none", an empty one "empty", and the index goes last, as in none_on_vga_15.
std::string casename(const ::testing::TestParamInfo<lettercase>& info) {
  std::string name = info.param.arg ? (*info.param.arg ? info.param.arg : "empty") : "none";
  name += "_on_";
  name += info.param.adapter;
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Letters, VideoSetup, ::testing::ValuesIn(lettercases), casename);

}  // namespace

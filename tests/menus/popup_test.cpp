// The pop-up menu: its box, its bar, its keys and mouse, and the screen it
// leaves behind.
#include <cstdlib>

#include "menufixture.h"
#include "ui/popup.h"

using namespace menutest;

namespace {

// The first item is padded to 10 characters because the box takes its width from the first item,
// not the longest: with w = 10 and maxx 639, left is 319 - 46 = 273 and right is 319 + 48 = 367.
const char* const mainitems[] = {"  START   ", "  IMAGES", "  PCX",   "  LEVEL", "  HELP",
                                 "  SOUND",    "  MOUSE",  "  PRINT", "  QUIT"};

class PopupTest : public MenuTest {
 protected:
  // Call startpc first, since getmaxcolor depends on the graphics mode. The steps must also be
  // queued beforehand, because the call returns only when the menu closes.
  uint8_t open(int8_t* selection, uint8_t usemouse, const char* const* items = mainitems,
               int16_t count = 9) {
    return popupmenu(items, selection, count, getmaxcolor(), 0, usemouse);
  }
};

// The main menu on a 640 x 350 screen: box (273, 116)-(367, 214), rows from 122.
TEST_F(PopupTest, MainMenuBoxFramesAndBarOnTheEgaScreen) {
  startpc("", false);
  ASSERT_EQ(screeninfo.maxx, 639);
  ASSERT_EQ(screeninfo.maxy, 349);
  drawbackground();
  const std::vector<uint8_t> before = page();
  std::vector<uint8_t> during;
  // Steps run when the menu looks for input, so this copy is taken after the box and bar are drawn
  // and before Esc arrives.
  then([&] { during = page(); });
  key(esc);
  int8_t sel = 0;
  EXPECT_EQ(open(&sel, 0), 255);
  // An empty copy means the step never ran, and indexing it below would read out of bounds.
  ASSERT_FALSE(during.empty());

  auto at = [&](int x, int y) { return during[y * 640 + x]; };
  auto was = [&](int x, int y) { return before[y * 640 + x]; };
  // Outer frame on the corners, the screen untouched just outside.
  for (auto [x, y] : {std::pair{273, 116}, {367, 116}, {273, 214}, {367, 214}, {320, 116}, {273, 160}}) {
    EXPECT_EQ(at(x, y), 15) << x << "," << y;
  }
  // One pixel left of and above the top left corner, then one right of and below the bottom right
  // one. The background has no colour 0, so a box drawn too large would show here.
  for (auto [x, y] : {std::pair{272, 116}, {273, 115}, {368, 214}, {367, 215}}) {
    EXPECT_EQ(at(x, y), was(x, y)) << x << "," << y;
  }
  // The inner frame 2 pixels in, black between the frames.
  EXPECT_EQ(at(275, 118), 15);
  EXPECT_EQ(at(365, 212), 15);
  EXPECT_EQ(at(274, 117), 0);
  EXPECT_EQ(at(366, 213), 0);
  // The bar on row 0: (279, 122)-(361, 130), inverted black is white.
  EXPECT_EQ(at(361, 130), 15);
  EXPECT_EQ(at(279, 122), 15);
  EXPECT_EQ(at(362, 126), 0);
  EXPECT_EQ(at(361, 131), 0);
  EXPECT_EQ(at(278, 126), 0);
  // Under the bar's row 1 nothing is inverted.
  EXPECT_EQ(at(361, 140), 0);

  // Rows drawn literally, one every 10 pixels from y 122.
  std::vector<std::string> lines = textlines();
  // Stops here on a wrong count, as the loop indexes nine lines.
  ASSERT_EQ(lines.size(), 9u);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(lines[i], "text 279 " + std::to_string(122 + 10 * i) + " 1 \"" + mainitems[i] + "\"");

  // Esc must put back each pixel that the box covered.
  EXPECT_EQ(page(), before);
}

TEST_F(PopupTest, ShortFirstItemGivesEightCharactersAndPercentDrawnAsIs) {
  startpc("", false);
  // "AB" is shorter than the minimum width of 8. The percent signs would be lost or misread if an
  // item were used as a format string.
  const char* const items[] = {"AB", "100%", "%d%s"};
  std::vector<uint8_t> during;
  then([&] { during = page(); });
  key(enter);
  int8_t sel = 0;
  EXPECT_EQ(open(&sel, 0, items, 3), 0);
  // w = 8: left 319 - 38 = 281, right 319 + 40 = 359; top 174 - 15 - 13 = 146.
  EXPECT_EQ(during[146 * 640 + 281], 15);
  EXPECT_EQ(during[146 * 640 + 359], 15);
  EXPECT_NE(during[146 * 640 + 360], 15);
  std::vector<std::string> t = texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1], "100%");
  EXPECT_EQ(t[2], "%d%s");
}

// One run of the menu: entry is the selection passed in, after is what the variable holds on
// return, and result is the return value, 255 for a cancel.
struct KeyCase {
  const char* name;
  int8_t entry;
  std::vector<uint16_t> keys;
  uint8_t result;
  int8_t after;
};

class PopupKeys : public PopupTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PopupKeys, ChoosesWrapsAndCancels) {
  const KeyCase& c = GetParam();
  startpc("", false);
  for (uint16_t k : c.keys) key(k);
  int8_t sel = c.entry;
  EXPECT_EQ(open(&sel, 0), c.result);
  EXPECT_EQ(sel, c.after);
  // The menu must take each queued key, the closing one included, so that none reaches whatever
  // reads the keyboard next.
  EXPECT_FALSE(pc::keywaiting());
}

// With 9 rows, a selection of 100 opens on row 0, so Down then Enter gives 1. Esc must still hand
// back 100, not the row it was corrected to.
INSTANTIATE_TEST_SUITE_P(
    Keys, PopupKeys,
    ::testing::Values(KeyCase{"EnterChoosesTheEntryRow", 3, {enter}, 3, 3},
                      KeyCase{"SpaceChoosesToo", 5, {space}, 5, 5},
                      KeyCase{"UpOnFirstRowWrapsToLast", 0, {up, enter}, 8, 8},
                      KeyCase{"DownOnLastRowWrapsToFirst", 8, {down, enter}, 0, 0},
                      KeyCase{"DownTwice", 3, {down, down, space}, 5, 5},
                      KeyCase{"OtherKeysLeaveTheBar", 2, {'a', 0x4B00, 0x2F56, enter}, 2, 2},
                      KeyCase{"SelectionOfCountOpensOnFirstRow", 9, {enter}, 0, 0},
                      KeyCase{"LargeSelectionOpensOnFirstRow", 100, {down, enter}, 1, 1},
                      KeyCase{"EscRestoresTheEntrySelection", 4, {down, down, esc}, 255, 4},
                      KeyCase{"EscRestoresASelectionOfCountOrMore", 100, {down, esc}, 255, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, ColourFillAndScreenComeBackAfterAChoice) {
  startpc("", false);
  drawbackground();
  // Values the menu has to save and restore, set before it opens so that a leftover of its own
  // drawing settings would show.
  setcolor(5);
  setfillstyle(HATCH_FILL, 3);
  const std::vector<uint8_t> before = page();
  keys({down, down, enter});
  int8_t sel = 0;
  EXPECT_EQ(open(&sel, 0), 2);
  EXPECT_EQ(page(), before);
  EXPECT_EQ(getcolor(), 5);
  fillsettingstype fill;
  getfillsettings(&fill);
  EXPECT_EQ(fill.pattern, HATCH_FILL);
  EXPECT_EQ(fill.color, 3);
}

TEST_F(PopupTest, MouseRangeAndPointerWhileOpen) {
  startpc("", true);
  be->pointergate = true;
  ASSERT_EQ(gamestate.mouseinuse, 1);
  int x = 0, y = 0;
  then([&] { pc::mousedrv_position(&x, &y); });
  // The pointer starts on the entry row: row 2 begins at 122 + 20, and 5 more is about its middle.
  then([&] { EXPECT_EQ(x, 367 - 6); EXPECT_EQ(y, 122 + 20 + 5); });
  // Far outside the box on purpose: the driver must hold the pointer at the range's top left, and
  // below at its bottom right, 3 pixels inside the outer frame.
  mouse(0, 0);
  then([&] { pc::mousedrv_position(&x, &y); EXPECT_EQ(x, 279); EXPECT_EQ(y, 122); });
  mouse(1000, 1000);
  then([&] { pc::mousedrv_position(&x, &y); EXPECT_EQ(x, 364); EXPECT_EQ(y, 211); });
  mouse(364, 211, 2);  // right button down, then up: cancel
  mouse(364, 211, 0);
  int8_t sel = 2;
  EXPECT_EQ(open(&sel, 1), 255);
  EXPECT_EQ(sel, 2);
  // The checks above sit inside steps, so one left in the queue would be a check that silently
  // never ran.
  EXPECT_TRUE(be->steps.empty());

  // Closed: the start-up window again and no movement reported.
  mousestate.events = 0;
  pc::mousedrv_update(1000, 1000, 0);
  pc::mousedrv_position(&x, &y);
  EXPECT_EQ(x, 639 - 4);
  EXPECT_EQ(y, 349 - 11);
  EXPECT_EQ(mousestate.events, 0);
}

TEST_F(PopupTest, MousePressDoesNothingReleaseChooses) {
  startpc("", true);
  be->pointergate = true;
  std::vector<int> bars;
  // Notes the row of the bar at that moment; 9 and 10 are the row count and the length of the
  // first item, from which barrow works out the box.
  auto look = [&] { then([&] { bars.push_back(barrow(9, 10)); }); };
  look();                 // opens on the entry row
  // Rows are 10 pixels high from y 122, so (153 - 122) / 10 = 3.
  mouse(300, 153);        // row 3
  look();
  mouse(310, 155);        // still row 3: nothing to do
  mouse(310, 155, 1);     // press: nothing
  look();
  // (175 - 122) / 10 = 5, while the bar was last on row 3: the choice must follow the position
  // that comes with the release.
  mouse(310, 175, 0);     // moved to row 5 and released: a move with the release
  int8_t sel = 0;
  EXPECT_EQ(open(&sel, 1), 5);
  EXPECT_EQ(sel, 5);
  EXPECT_EQ(bars, (std::vector<int>{0, 3, 3}));
}

TEST_F(PopupTest, MouseMenuDropsKeys) {
  startpc("", true);
  be->pointergate = true;
  key(esc);               // a key while the mouse works the menu
  mouse(300, 133);        // row 1
  mouse(300, 133, 1);
  mouse(300, 133, 0);
  int8_t sel = 4;
  // Had Esc been obeyed, this would be 255 and not row 1.
  EXPECT_EQ(open(&sel, 1), 1);
  EXPECT_FALSE(pc::keywaiting());
}

TEST_F(PopupTest, MouseRangeInTheNarrowModeIsInMouseUnits) {
  startpc("C", true);
  be->pointergate = true;
  ASSERT_EQ(screeninfo.xscale, 2);
  // cx 159, cy 99: box (113, 41)-(207, 139).
  int x = 0, y = 0;
  // Calls the driver directly, in mouse units; the mouse helper takes pixels and does the scaling
  // itself.
  then([&] { pc::mousedrv_update(0, 0, 0); pc::mousedrv_position(&x, &y); });
  then([&] { EXPECT_EQ(x, 119 * 2); EXPECT_EQ(y, 47); });
  then([&] { pc::mousedrv_update(2000, 2000, 0); pc::mousedrv_position(&x, &y); });
  then([&] { EXPECT_EQ(x, 204 * 2); EXPECT_EQ(y, 136); });
  // Rows start at y 47 here, so y 120 lies in row 7.
  mouse(150, 47 + 10 * 7 + 3, 1);
  mouse(150, 47 + 10 * 7 + 3, 0);
  int8_t sel = 0;
  EXPECT_EQ(open(&sel, 1), 7);
}

// A heap that gives out only so many blocks.
int blocksleft = 0;
// The count is tested before it drops, so with 1 the first call gets a block and the second gets
// null; below zero it goes on returning null.
void* scarce(size_t size) { return blocksleft-- > 0 ? std::malloc(size) : nullptr; }

class PopupMemory : public PopupTest, public ::testing::WithParamInterface<int> {};

TEST_P(PopupMemory, OutOfMemoryShowsTheMessageAndCancels) {
  startpc("", false);
  drawbackground();
  const std::vector<uint8_t> before = page();
  blocksleft = GetParam();
  menumalloc = scarce;
  key('x');
  int8_t sel = 3;
  uint8_t result = open(&sel, 0);
  // Put back before any check, as the hook is global and would starve menus opened by later tests.
  menumalloc = std::malloc;
  EXPECT_EQ(result, 255);
  EXPECT_EQ(sel, 3);
  EXPECT_FALSE(pc::keywaiting()) << "the message waits for a key and takes it";
  EXPECT_EQ(texts(), std::vector<std::string>{"OUT OF MEMORY: MENU:PRESS ANY KEY"});
  // Nothing drawn above the message band.
  std::vector<uint8_t> after = page();
  const int band = 349 - 12;
  // Compares rows 0 to 336 only, since the message itself changes the band below.
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + band * 640, before.begin()));
}

INSTANTIATE_TEST_SUITE_P(FirstOrSecondBuffer, PopupMemory, ::testing::Values(0, 1));

}  // namespace

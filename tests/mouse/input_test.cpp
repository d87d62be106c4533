// The program's side of the mouse: start-up, the remembered window, the
// handler's record, and the waits shared by every part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "support/backend.h"

namespace {

// These tests call the program's mouse functions on top of the simulated driver, feeding reports
// directly or through timed scripts. mousesetup asks the driver, fills mouseinfo and
// gamestate.mouseinuse, and installs mousehandler, which writes each delivered event to
// mousestate, where the tests read it. These records are global, so the fixture clears them before
// each test and opens a screen whose metrics go into screeninfo. The empty function here serves as
// a recognisable handler address, to show whether setup has touched the driver.
void sentinel(uint16_t, uint16_t, uint16_t, uint16_t) {}

class MouseInput : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::useendlessheadless();
    pc::keyclear();
    pc::mousedrv_setpresent(true);
    pc::mousedrv_update(0, 0, 0);  // no button left down by an earlier test
    // Cleared after the update above, so nothing that report might deliver stays in the record.
    mousestate = {};
    mouseinfo = {};
    gamestate.mouseinuse = 0;
    openmode(EGA, EGAHI, 639, 349, 1);
  }
  void TearDown() override {
    mousereset();
    // A test may have marked the driver absent, and that setting outlasts it.
    pc::mousedrv_setpresent(true);
    closegraph();
  }
  // The screen and the metrics that video start-up would have filled.
  static void openmode(int driver, int mode, int maxx, int maxy, int xscale) {
    // Lets a test switch modes on top of the one SetUp opened.
    closegraph();
    ASSERT_TRUE(support::opengraphics(driver, mode));
    screeninfo.graphdriver = static_cast<int16_t>(driver);
    screeninfo.graphmode = static_cast<int16_t>(mode);
    screeninfo.maxx = static_cast<int16_t>(maxx);
    screeninfo.maxy = static_cast<int16_t>(maxy);
    screeninfo.xscale = static_cast<uint16_t>(xscale);
  }
  // Calls mousesetup as main would. A null letter gives argc 1, no argument at all, while "" gives
  // argc 2 with an empty argument. The strings live only until this function returns.
  static void setup(const char* letter) {
    std::string prog = "tilven", arg = letter ? letter : "";
    char* argv[] = {prog.data(), arg.data(), nullptr};
    mousesetup(letter ? 2 : 1, argv);
  }
  static void expectrange(int xmin, int xmax, int ymin, int ymax) {
    int a, b, c, d;
    pc::mousedrv_range(&a, &b, &c, &d);
    EXPECT_EQ(a, xmin);
    EXPECT_EQ(b, xmax);
    EXPECT_EQ(c, ymin);
    EXPECT_EQ(d, ymax);
  }
};

TEST_F(MouseInput, HandlerStoresTheFourWords) {
  mousehandler(20, 3, 630, 188);
  EXPECT_EQ(mousestate.events, 20);
  EXPECT_EQ(mousestate.buttons, 3);
  EXPECT_EQ(mousestate.x, 630);
  EXPECT_EQ(mousestate.y, 188);
}

TEST_F(MouseInput, SetupWithADriverInstallsThePlayHandlerAndWindow) {
  setup(nullptr);
  EXPECT_EQ(gamestate.mouseinuse, 1);
  EXPECT_EQ(mouseinfo.present, 0xFFFF);
  EXPECT_EQ(mouseinfo.buttons, 3);
  EXPECT_EQ(pc::mousedrv_handler(), &mousehandler);
  EXPECT_EQ(pc::mousedrv_mask(), playmask);
  // The window ends short of the 640x350 screen: 639 - 4 = 635 and 349 - 11 = 338.
  expectrange(0, 635, 0, 338);
  EXPECT_FALSE(pc::mousedrv_visible());
}

TEST_F(MouseInput, SetupInTheNarrowModeCountsHalfPixels) {
  openmode(CGA, CGAC0, 319, 199, 2);
  setup(nullptr);
  EXPECT_EQ(gamestate.mouseinuse, 1);
  // The same margins as in the wide mode, with x doubled: (319 - 4) * 2 = 630 and 199 - 11 = 188.
  expectrange(0, 630, 0, 188);
}

TEST_F(MouseInput, SetupRestoresTheBiosVideoModeByte) {
  const int modes[][2] = {{HERCMONO, HERCMONOHI}, {MCGA, MCGAMED}, {MCGA, MCGAHI}, {EGA, EGAHI}};
  for (const auto& m : modes) {
    // Only the recorded driver and mode change here; the open screen stays the EGA one from SetUp.
    screeninfo.graphdriver = static_cast<int16_t>(m[0]);
    screeninfo.graphmode = static_cast<int16_t>(m[1]);
    pc::biosvideomode = 0x10;
    setup(nullptr);
    EXPECT_EQ(pc::biosvideomode, 0x10) << "driver " << m[0] << " mode " << m[1];
  }
}

TEST_F(MouseInput, LetterKNeverAsksTheDriver) {
  for (const char* letter : {"K", "k", "KEYS", "keyboard"}) {
    pc::mousedrv_sethandler(77, sentinel);  // a reset would remove it
    mouseinfo = {};
    // Starts at 1, so the 0 expected below must have been written by setup.
    gamestate.mouseinuse = 1;
    setup(letter);
    EXPECT_EQ(gamestate.mouseinuse, 0) << letter;
    EXPECT_EQ(mouseinfo.present, 0) << letter;
    EXPECT_EQ(pc::mousedrv_handler(), &sentinel) << letter;
    EXPECT_EQ(pc::mousedrv_mask(), 77) << letter;
  }
}

TEST_F(MouseInput, OtherLettersKeepTheMouse) {
  // The empty string stands for an argument that is given but has no first letter.
  for (const char* letter : {"C", "E", "x", ""}) {
    gamestate.mouseinuse = 0;
    setup(letter);
    EXPECT_EQ(gamestate.mouseinuse, 1) << letter;
    EXPECT_EQ(mouseinfo.present, 0xFFFF) << letter;
  }
}

TEST_F(MouseInput, WithoutADriverTheKeyboardIsUsed) {
  pc::mousedrv_setpresent(false);
  gamestate.mouseinuse = 1;
  setup(nullptr);
  EXPECT_EQ(gamestate.mouseinuse, 0);
  EXPECT_EQ(mouseinfo.present, 0);
  EXPECT_EQ(pc::mousedrv_handler(), nullptr);
}

TEST_F(MouseInput, FinalResetLeavesTheDriverWithoutHandler) {
  setup(nullptr);
  ASSERT_EQ(pc::mousedrv_handler(), &mousehandler);
  mousereset();
  EXPECT_EQ(pc::mousedrv_handler(), nullptr);
  mousestate.events = 0;
  pc::mousedrv_update(10, 10, 1);
  EXPECT_EQ(mousestate.events, 0);
}

TEST_F(MouseInput, RememberedWindowComesBackAfterAMenuNarrowedIt) {
  setup(nullptr);
  // These two calls change only the driver's window, not the remembered one.
  mousexlimits(100, 200);
  mouseylimits(50, 60);
  expectrange(100, 200, 50, 60);
  // With 1 first, the remembered window is put back and the four zeros are not used. With 0 first,
  // the numbers are set and remembered, in the order left, top, right, bottom.
  mouselimits(1, 0, 0, 0, 0);
  expectrange(0, 635, 0, 338);
  mouselimits(0, 10, 20, 30, 40);
  expectrange(10, 30, 20, 40);
  mousexlimits(0, 600);
  mouselimits(1, 0, 0, 0, 0);
  expectrange(10, 30, 20, 40);
}

TEST_F(MouseInput, EventsOfThePlayMaskReachTheRecord) {
  setup(nullptr);
  mousestate.events = 0;
  pc::mousedrv_update(300, 200, 0);
  EXPECT_EQ(mousestate.events, 0) << "movement is not delivered in play";
  pc::mousedrv_update(300, 200, 1);
  pc::mousedrv_update(300, 200, 0);
  // The record holds only the latest word: the press wrote 2 and the release replaced it with 4.
  EXPECT_EQ(mousestate.events, 4);
  EXPECT_EQ(mousestate.x, 300);
  EXPECT_EQ(mousestate.y, 200);
  mousesethandler(menumask, mousehandler);
  pc::mousedrv_update(310, 400, 0);
  EXPECT_EQ(mousestate.events, 1);
  EXPECT_EQ(mousestate.y, 338) << "clamped to the start-up window";
}

TEST_F(MouseInput, WaitWithoutMouseLeavesTheKeyInTheBuffer) {
  pc::testscript("wait 50\nkey a");
  double before = pc::now();
  waitinput(0);
  EXPECT_GE(pc::now() - before, 50.0);
  // bioskey(1) looks at the key without taking it and bioskey(0) removes it, so the same value
  // must come twice. 0x1E61 is scan code 1E with the character 'a', 61.
  EXPECT_EQ(bioskey(1), 0x1E61);
  EXPECT_EQ(bioskey(0), 0x1E61);
}

TEST_F(MouseInput, WaitWithMouseIgnoresMovementAndEndsOnAPress) {
  setup(nullptr);
  pc::testscript("move 100 100\nwait 20\nmove 200 150\nwait 20\npress left");
  mousestate.events = 77;  // stale: the wait must clear it first
  waitinput(1);
  EXPECT_TRUE(pc::testscriptdone());
  EXPECT_EQ(mousestate.events, 2);
  // The script's second move left the pointer here, and the press carries that position into the
  // record.
  EXPECT_EQ(mousestate.x, 200);
  EXPECT_EQ(mousestate.y, 150);
  EXPECT_FALSE(pc::mousedrv_visible()) << "pointer hidden again after the wait";
  EXPECT_EQ(bioskey(1), 0);
}

// A key ends the wait and stays in the buffer; a release combined with
// another event ends it too.
TEST_F(MouseInput, WaitWithMouseEndsOnAKeyOrACombinedRelease) {
  struct waitcase {
    const char* script;
    uint16_t events;
    int key;
  };
  // 0x011B is Esc, scan code 1 and character 27. The word 20 is a left and a right release
  // together, 4 + 16.
  for (const waitcase& c : {waitcase{"wait 10\nkey esc", 0, 0x011B}, waitcase{"mouse 20 50 50", 20, 0}}) {
    SCOPED_TRACE(c.script);
    setup(nullptr);
    pc::testscript(c.script);
    waitinput(1);
    EXPECT_EQ(mousestate.events, c.events);
    EXPECT_EQ(bioskey(1), c.key);
    // The wait leaves Esc in the buffer, where it would end the next round's wait at once.
    pc::keyclear();
  }
}

TEST_F(MouseInput, PointerShowsDuringTheWait) {
  setup(nullptr);
  // Static, so the lambda can set it without a capture. It keeps its value if the test is
  // repeated, hence the separate assignment.
  static bool seen;
  seen = false;
  pc::settickhandler([] {
    if (pc::mousedrv_visible()) seen = true;
  });
  pc::testscript("wait 200\nclick right");
  waitinput(1);
  pc::settickhandler(nullptr);
  EXPECT_TRUE(seen);
  EXPECT_EQ(mousestate.events, 8) << "the press ends the wait";
}

TEST_F(MouseInput, FlushkeysOnAnEmptyBufferReturnsAtOnce) {
  double before = pc::now();
  flushkeys();
  EXPECT_LT(pc::now() - before, 5.0);
  EXPECT_EQ(bioskey(1), 0);
}

TEST_F(MouseInput, FlushkeysDropsEveryWaitingKey) {
  // Esc, Enter, space and the up arrow. The arrow's character byte is zero, so a flush that judged
  // keys by their character would miss it.
  for (uint16_t k : {0x011B, 0x1C0D, 0x3920, 0x4800}) pc::keypush(k);
  flushkeys();
  EXPECT_FALSE(pc::keywaiting());
}

TEST_F(MouseInput, MouseeventsLetsScriptedEventsArrive) {
  setup(nullptr);
  mousestate.events = 0;
  pc::testscript("click middle 40 40");
  uint16_t e = 0;
  // The click arrives as a press, 32, and then a release, 64, so the loop polls until the release.
  // The limit of 100 ends the test if it never comes.
  for (int i = 0; i < 100 && e != 64; ++i) e = mouseevents();
  EXPECT_EQ(e, 64);
  EXPECT_EQ(mousestate.x, 40);
}

}  // namespace

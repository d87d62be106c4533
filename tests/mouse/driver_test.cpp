// The mouse driver on its own: event words, mask, range, pointer counter.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "platform/mousedriver.h"

namespace {

// Each test drives the simulated mouse driver through mousedrv_update, which takes a position and
// button state, or mousedrv_raw, which takes event bits directly. It then checks the driver's
// answers or the calls that recorder has appended to the shared vector. The driver keeps its state
// between tests, so the fixture opens a screen, marks the driver present, resets it, releases the
// buttons and empties the vector, in that order. Two derived fixtures run one body over a table:
// one for screen modes, one for sequences of reports.
struct call {
  uint16_t events, buttons, x, y;
};
std::vector<call> calls;

void recorder(uint16_t events, uint16_t buttons, uint16_t x, uint16_t y) {
  calls.push_back({events, buttons, x, y});
}

// Driver and mode are by-value copies because initgraph takes their addresses. The function
// returns void because ASSERT_EQ can only be used in a void function.
void opengraphics(int driver, int mode) {
  registerbgidriver(CGA_driver);
  registerbgidriver(EGAVGA_driver);
  registerbgidriver(Herc_driver);
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
}

class MouseDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::useendlessheadless();
    opengraphics(VGA, VGAHI);  // 640x480 unless a test picks another mode
    // Must come before the reset, which answers zero and no buttons while the driver is marked
    // absent.
    pc::mousedrv_setpresent(true);
    uint16_t present = 0, buttons = 0;
    pc::mousedrv_reset(&present, &buttons);
    pc::mousedrv_update(320, 240, 0);  // no button left down by an earlier test
    // The vector outlives each test, so it is emptied last, after every driver call above.
    calls.clear();
  }
  // The reset takes recorder out of the driver, so a later test starts without a handler.
  void TearDown() override {
    uint16_t present = 0, buttons = 0;
    pc::mousedrv_reset(&present, &buttons);
    closegraph();
  }
  static void range(int* xmin, int* xmax, int* ymin, int* ymax) {
    pc::mousedrv_range(xmin, xmax, ymin, ymax);
  }
};

TEST_F(MouseDriver, ResetAnswersPresentAndThreeButtonsAndRemovesHandler) {
  pc::mousedrv_sethandler(255, recorder);
  uint16_t present = 0, buttons = 0;
  pc::mousedrv_reset(&present, &buttons);
  EXPECT_EQ(present, 0xFFFF);
  EXPECT_EQ(buttons, 3);
  EXPECT_EQ(pc::mousedrv_handler(), nullptr);
  // A move together with a left press: mask 255 would let both bits through, so an empty list
  // shows that the reset removed the handler.
  pc::mousedrv_update(10, 10, 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(pc::mousedrv_visible());
}

TEST_F(MouseDriver, NoDriverAnswersZeroAndDeliversNothing) {
  pc::mousedrv_setpresent(false);
  // Starting from 1 shows that the zeros were written by the reset and not left over.
  uint16_t present = 1, buttons = 1;
  pc::mousedrv_reset(&present, &buttons);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(buttons, 0);
  // Set after the reset, which would have removed it, so the silence below comes from the missing
  // driver.
  pc::mousedrv_sethandler(255, recorder);
  pc::mousedrv_show();
  pc::mousedrv_update(10, 10, 1);
  pc::mousedrv_raw(4, 10, 10);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(pc::mousedrv_visible());
  pc::mousedrv_setpresent(true);
}

// What a reset must give in one graphics mode, in mouse units. The centre is (max + 1) / 2, so 347
// gives 174. In the 320-pixel mode xunits is 2: each pixel counts as two units, and x still runs
// to 639.
struct resetcase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  int driver, mode;
  int xmax, ymax, xcentre, ycentre, xunits;
};

class MouseDriverModes : public MouseDriver, public ::testing::WithParamInterface<resetcase> {};

TEST_P(MouseDriverModes, ResetCoversTheScreenAndCentresThePointer) {
  const resetcase& c = GetParam();
  // SetUp has already opened the 640x480 screen. It is closed first, and the reset after the new
  // mode opens picks up that mode's size.
  closegraph();
  opengraphics(c.driver, c.mode);
  uint16_t present = 0, buttons = 0;
  pc::mousedrv_reset(&present, &buttons);
  int xmin, xmax, ymin, ymax;
  range(&xmin, &xmax, &ymin, &ymax);
  EXPECT_EQ(xmin, 0);
  EXPECT_EQ(xmax, c.xmax);
  EXPECT_EQ(ymin, 0);
  EXPECT_EQ(ymax, c.ymax);
  int x, y;
  pc::mousedrv_position(&x, &y);
  EXPECT_EQ(x, c.xcentre);
  EXPECT_EQ(y, c.ycentre);
  EXPECT_EQ(pc::mousedrv_xunits(), c.xunits);
  // The far corner is reachable and no further.
  pc::mousedrv_moveto(5000, 5000);
  pc::mousedrv_position(&x, &y);
  EXPECT_EQ(x, c.xmax);
  EXPECT_EQ(y, c.ymax);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MouseDriverModes,
    ::testing::Values(resetcase{"ega", EGA, EGAHI, 639, 349, 320, 175, 1},
                      resetcase{"cga320", CGA, CGAC0, 639, 199, 320, 100, 2},
                      resetcase{"cga640", CGA, CGAHI, 639, 199, 320, 100, 1},
                      resetcase{"vga480", VGA, VGAHI, 639, 479, 320, 240, 1},
                      resetcase{"herc", HERCMONO, HERCMONOHI, 719, 347, 360, 174, 1}),
    [](const ::testing::TestParamInfo<resetcase>& i) { return std::string(i.param.name); });

// One backend report after another, and the handler calls they must cause.
struct step {
  int x, y;
  unsigned buttons;
  int events;  // the word the handler gets, -1 for no call
};

// A mask and the reports fed in under it. Mask 254 drops bit 1, movement, and 255 keeps it.
struct eventcase {
  const char* name;
  uint16_t mask;
  std::vector<step> steps;
};

class MouseDriverEvents : public MouseDriver, public ::testing::WithParamInterface<eventcase> {};

TEST_P(MouseDriverEvents, HandlerGetsTheEventWordOfEachCall) {
  const eventcase& c = GetParam();
  // Placed before the handler is set, so a first step at 100,100 counts as no movement.
  pc::mousedrv_moveto(100, 100);
  pc::mousedrv_sethandler(c.mask, recorder);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const step& s = c.steps[i];
    calls.clear();
    pc::mousedrv_update(s.x, s.y, s.buttons);
    if (s.events < 0) {
      // The message is evaluated only when the check fails, and then calls has an element 0 to
      // read.
      EXPECT_TRUE(calls.empty()) << "step " << i << " got " << calls[0].events;
    } else {
      // However many buttons change in one report, the handler is called once with the bits
      // combined.
      ASSERT_EQ(calls.size(), 1u) << "step " << i;
      EXPECT_EQ(calls[0].events, s.events) << "step " << i;
      // The handler gets the button state after the change, so a release of the last button
      // reports 0.
      EXPECT_EQ(calls[0].buttons, s.buttons) << "step " << i;
      EXPECT_EQ(calls[0].x, s.x) << "step " << i;
      EXPECT_EQ(calls[0].y, s.y) << "step " << i;
    }
  }
}

// Button states are 1 left, 2 right, 4 middle. Event bits are 1 movement, then press and release
// in pairs: 2 and 4 left, 8 and 16 right, 32 and 64 middle. Going from 3 to 0 releases left and
// right, 4 + 16 = 20. A move with a left release is 5, which mask 254 cuts to 4.
INSTANTIATE_TEST_SUITE_P(
    Words, MouseDriverEvents,
    ::testing::Values(
        eventcase{"PlayLeftClick", 254, {{100, 100, 1, 2}, {100, 100, 0, 4}}},
        eventcase{"PlayRightClick", 254, {{100, 100, 2, 8}, {100, 100, 0, 16}}},
        eventcase{"PlayMiddleClick", 254, {{100, 100, 4, 32}, {100, 100, 0, 64}}},
        eventcase{"PlayIgnoresMovement", 254, {{150, 120, 0, -1}, {160, 130, 0, -1}}},
        eventcase{"PlayMoveWithReleaseLosesTheMoveBit", 254,
                  {{100, 100, 1, 2}, {120, 100, 0, 4}}},
        eventcase{"MenuMovement", 255, {{150, 120, 0, 1}, {150, 120, 0, -1}}},
        eventcase{"MenuMoveWithLeftRelease", 255, {{100, 100, 1, 2}, {130, 110, 0, 5}}},
        eventcase{"MenuMoveWithRightRelease", 255, {{100, 100, 2, 8}, {90, 110, 0, 17}}},
        eventcase{"TwoReleasesInOneCall", 254, {{100, 100, 3, 10}, {100, 100, 0, 20}}},
        eventcase{"UnchangedReportIsNoCall", 255, {{100, 100, 0, -1}}},
        eventcase{"PressOneWhileHoldingAnother", 254,
                  {{100, 100, 1, 2}, {100, 100, 5, 32}, {100, 100, 4, 4}, {100, 100, 0, 64}}}),
    [](const ::testing::TestParamInfo<eventcase>& i) { return std::string(i.param.name); });

TEST_F(MouseDriver, ReportedPositionIsClampedToTheRange) {
  pc::mousedrv_xrange(20, 200);
  pc::mousedrv_yrange(30, 100);
  pc::mousedrv_sethandler(255, recorder);
  // Setting the ranges has already pulled the pointer from 320,240 to 200,100. This report clamps
  // to 20,100, so x changes and one movement call follows.
  pc::mousedrv_update(-50, 5000, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].x, 20);
  EXPECT_EQ(calls[0].y, 100);
  calls.clear();
  // Pushing further against the edge is no movement.
  pc::mousedrv_update(-80, 6000, 0);
  // Both reports clamp to 20,100; movement is judged on the clamped position, not on the raw one.
  EXPECT_TRUE(calls.empty());
}

TEST_F(MouseDriver, ReversedRangeIsTakenTheRightWayRound) {
  pc::mousedrv_xrange(300, 100);
  pc::mousedrv_yrange(90, 10);
  int xmin, xmax, ymin, ymax;
  range(&xmin, &xmax, &ymin, &ymax);
  EXPECT_EQ(xmin, 100);
  EXPECT_EQ(xmax, 300);
  EXPECT_EQ(ymin, 10);
  EXPECT_EQ(ymax, 90);
}

TEST_F(MouseDriver, NarrowingTheRangePullsThePointerIn) {
  pc::mousedrv_moveto(600, 400);
  // Setting a range moves the pointer at once, without waiting for a report: x goes from 600 to 50
  // and, on the next line, y from 400 to 60.
  pc::mousedrv_xrange(10, 50);
  pc::mousedrv_yrange(10, 60);
  int x, y;
  pc::mousedrv_position(&x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
  pc::mousedrv_moveto(0, 0);
  pc::mousedrv_position(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
}

TEST_F(MouseDriver, PointerShowsOnlyWhileTheCounterIsZero) {
  struct op {
    bool show;
    bool visible;
  };
  // The counter starts at -1 after a reset. Show raises it but stops at 0, hide lowers it without
  // such a stop: 0, 0, -1, -2, -1, 0, -1. Two hides therefore need two shows, while a repeated
  // show is not saved up.
  const op ops[] = {{true, true},  {true, true},   {false, false}, {false, false},
                    {true, false}, {true, true},   {false, false}};
  EXPECT_FALSE(pc::mousedrv_visible());
  for (size_t i = 0; i < sizeof ops / sizeof ops[0]; ++i) {
    if (ops[i].show) {
      pc::mousedrv_show();
    } else {
      pc::mousedrv_hide();
    }
    EXPECT_EQ(pc::mousedrv_visible(), ops[i].visible) << "after operation " << i;
  }
}

TEST_F(MouseDriver, RawCallDeliversItsBitsThroughTheMask) {
  pc::mousedrv_sethandler(254, recorder);
  pc::mousedrv_raw(1, 50, 60);
  EXPECT_TRUE(calls.empty());
  // 20 passes mask 254 whole, and y is clamped to the last row of the 480-line screen.
  pc::mousedrv_raw(20, 70, 5000);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].events, 20);
  EXPECT_EQ(calls[0].x, 70);
  EXPECT_EQ(calls[0].y, 479);
  // 5 & 254 = 4: the movement bit is cut and the rest still delivered.
  pc::mousedrv_raw(5, 80, 80);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].events, 4);
}

TEST_F(MouseDriver, RawPressAndReleaseKeepTheButtonsInStep) {
  // Both press bits set the button state to 1 + 2 = 3; the raw left release below takes it to 2.
  pc::mousedrv_raw(2 | 8, 10, 10);
  EXPECT_EQ(pc::mousedrv_buttons(), 3u);
  pc::mousedrv_raw(4, 10, 10);
  EXPECT_EQ(pc::mousedrv_buttons(), 2u);
  pc::mousedrv_sethandler(254, recorder);
  // The update compares with the state the raw calls left, 2, so only the right release, 16, is
  // reported. Had the left release not been noted, the word would be 20.
  pc::mousedrv_update(10, 10, 0);  // the right button comes up
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].events, 16);
}

}  // namespace

// The virtual clock of a headless run, the BIOS keyboard buffer, and script
// lines played at the program's checks for input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/private/backend.h"
#include "platform/clock.h"
#include "host/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"

namespace {

class VirtualTime : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::useendlessheadless();
    pc::settickhandler(nullptr);
  }
  void TearDown() override { pc::settickhandler(nullptr); }
};

TEST_F(VirtualTime, MovesOnlyByWaitsAndEmptyChecks) {
  EXPECT_EQ(pc::now(), 0.0);
  delay(250);
  EXPECT_DOUBLE_EQ(pc::now(), 250.0);
  delay(0);
  EXPECT_DOUBLE_EQ(pc::now(), 250.0);
  pc::waitmusicunits(100);  // 100 units take as long as 18 ticks
  EXPECT_NEAR(pc::now(), 250.0 + 18 * pc::tickms, 1e-6);
  double before = pc::now();
  EXPECT_EQ(bioskey(1), 0);
  EXPECT_DOUBLE_EQ(pc::now(), before + 1.0);
  EXPECT_EQ(kbhit(), 0);
  EXPECT_DOUBLE_EQ(pc::now(), before + 2.0);
  // A key waiting: a check finds something, and the clock stands.
  pc::keypush(0x1C0D);
  EXPECT_EQ(bioskey(1), 0x1C0D);
  EXPECT_EQ(kbhit(), 1);
  EXPECT_DOUBLE_EQ(pc::now(), before + 2.0);
}

// Where checks of one millisecond each, made one by one, take the clock
// from start to the first time at or past start + ms.
double bycheck(double start, double ms) {
  double clock = start;
  while (clock < start + ms) clock += 1.0;
  return clock;
}

// A program that only polls through a long wait: the clock reaches the
// line's time exactly as one millisecond per check would take it there, but
// without making every one of those checks.
TEST_F(VirtualTime, ALongWaitSkipsTheChecksOfAProgramThatOnlyPolls) {
  delay(7);
  pc::waitmusicunits(3);  // a start off the whole milliseconds
  const double start = pc::now();
  pc::testscript("wait 86400000\nkey esc\n");
  long polls = 0;
  while (bioskey(1) == 0) polls++;
  EXPECT_EQ(pc::now(), bycheck(start, 86400000.0));
  EXPECT_LT(polls, 1000);
  EXPECT_EQ(bioskey(0), 0x011B);
}

// A loop that polls from two places, as waiting for a key or a button does:
// the line arrives at the same one of them, at the same time, as it would
// had every check been made.
TEST_F(VirtualTime, ALongWaitEndsAtTheSamePlaceInALoopOfSeveralPolls) {
  for (long wait : {86400000L, 86399999L, 1234567L, 1234568L}) {
    pc::useendlessheadless();
    delay(3);
    const double start = pc::now();
    pc::testscript("wait " + std::to_string(wait) + "\nkey esc\n");
    int which = 0;
    while (which == 0) {
      if (kbhit()) which = 1;
      else if (bioskey(1) != 0) which = 2;
    }
    // Check k (from 1) is made at start + k - 1 and carries the key out
    // once that reaches the due time; odd checks are kbhit's.
    double clock = start;
    long k = 1;
    while (clock < start + static_cast<double>(wait)) clock += 1.0, k++;
    EXPECT_EQ(which, k % 2 == 1 ? 1 : 2) << wait;
    EXPECT_EQ(pc::now(), clock) << wait;
    bioskey(0);
  }
}

std::vector<double> skiptimes;
void recordskiptick() { skiptimes.push_back(pc::now()); }

TEST_F(VirtualTime, ALongWaitStillRunsTheTickHandlerAtEveryTickAtItsTime) {
  skiptimes.clear();
  pc::settickhandler(recordskiptick);
  const double start = pc::now();
  pc::testscript("wait 600000\nkey esc\n");
  long polls = 0;
  while (bioskey(1) == 0) polls++;
  const double model = bycheck(start, 600000.0);
  EXPECT_EQ(pc::now(), model);
  const size_t ticks = static_cast<size_t>(std::floor(model / pc::tickms + 1e-9));
  ASSERT_EQ(skiptimes.size(), ticks);
  for (size_t i = 0; i < ticks; i++) ASSERT_NEAR(skiptimes[i], (i + 1) * pc::tickms, 1e-6) << i;
  // The checks between two ticks are made as before: about 55 a tick.
  EXPECT_LT(static_cast<size_t>(polls), 60 * ticks);
}

TEST_F(VirtualTime, BiosTicksFollowTheClock) {
  EXPECT_EQ(pc::biosticks(), 0u);
  delay(54);
  EXPECT_EQ(pc::biosticks(), 0u);
  delay(1);
  EXPECT_EQ(pc::biosticks(), 1u);
  delay(1000);
  EXPECT_EQ(pc::biosticks(), static_cast<uint32_t>(1055 / pc::tickms));
}

std::vector<double> ticktimes;
void recordtick() { ticktimes.push_back(pc::now()); }

TEST_F(VirtualTime, TickHandlerRunsOncePerTickAtItsTime) {
  ticktimes.clear();
  pc::settickhandler(recordtick);
  EXPECT_EQ(pc::gettickhandler(), &recordtick);
  delay(10);
  EXPECT_TRUE(ticktimes.empty());
  delay(1000);  // one long wait still fires every tick in it, each on time
  ASSERT_EQ(ticktimes.size(), 18u);
  for (size_t i = 0; i < ticktimes.size(); i++) EXPECT_NEAR(ticktimes[i], (i + 1) * pc::tickms, 1e-6);
  // Polling moves time too, and so fires ticks.
  ticktimes.clear();
  for (int i = 0; i < 60; i++) bioskey(1);
  EXPECT_EQ(ticktimes.size(), 1u);
}

TEST_F(VirtualTime, KeyboardBufferHoldsFifteenAndDropsTheRest) {
  for (int i = 0; i < pc::keybuffersize; i++) EXPECT_TRUE(pc::keypush(0x1E61 + i));
  EXPECT_FALSE(pc::keypush(0x011B));
  for (int i = 0; i < pc::keybuffersize; i++) EXPECT_EQ(bioskey(0), 0x1E61 + i);
  EXPECT_FALSE(pc::keywaiting());
  // Room again once read; the ring wraps around.
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < 10; i++) EXPECT_TRUE(pc::keypush(0x0231 + i));
    for (int i = 0; i < 10; i++) EXPECT_EQ(bioskey(0), 0x0231 + i);
  }
}

TEST_F(VirtualTime, GetchSplitsExtendedKeys) {
  pc::keypush(0x4800);
  pc::keypush(0x2F76);
  pc::keypush(0x3B00);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(kbhit(), 1);  // the scan code still to come
  EXPECT_EQ(getch(), 0x48);
  EXPECT_EQ(getch(), 'v');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x3B);
  EXPECT_EQ(kbhit(), 0);
}

TEST_F(VirtualTime, ScriptLinesWaitForTheirTimeAndAnEmptyBuffer) {
  pc::testscript("wait 100\nkey a\nkey b\nwait 50\nkey c\n");
  // bioskey(0) polls: time moves by 1 ms a check until the line is due.
  EXPECT_EQ(bioskey(0), 0x1E61);
  EXPECT_DOUBLE_EQ(pc::now(), 100.0);
  // "key b" is due at once, but only comes at a check with the buffer empty.
  EXPECT_EQ(bioskey(1), 0x3062);
  EXPECT_EQ(bioskey(1), 0x3062);
  EXPECT_DOUBLE_EQ(pc::now(), 100.0);
  delay(20);  // waits carry out nothing
  EXPECT_EQ(bioskey(0), 0x3062);
  EXPECT_DOUBLE_EQ(pc::now(), 120.0);
  // "key c" is due 50 ms after "key b" was carried out (at 100).
  EXPECT_EQ(bioskey(0), 0x2E63);
  EXPECT_DOUBLE_EQ(pc::now(), 150.0);
  EXPECT_TRUE(pc::testscriptdone());
}

TEST_F(VirtualTime, AFinalWaitLastsToItsEnd) {
  pc::testscript("key x\nwait 30\n");
  EXPECT_FALSE(pc::testscriptdone());
  EXPECT_EQ(bioskey(0), 0x2D78);
  EXPECT_FALSE(pc::testscriptdone());
  delay(30);
  EXPECT_TRUE(pc::testscriptdone());
}

TEST_F(VirtualTime, TestScriptRefusesBadLines) {
  EXPECT_THROW(pc::testscript("key nosuchkey\n"), std::invalid_argument);
}

struct mouseevent {
  uint16_t events, buttons, x, y;
  bool operator==(const mouseevent& o) const {
    return events == o.events && buttons == o.buttons && x == o.x && y == o.y;
  }
};
std::vector<mouseevent> mouseevents;
void recordmouse(uint16_t e, uint16_t b, uint16_t x, uint16_t y) {
  mouseevents.push_back({e, b, x, y});
}

TEST_F(VirtualTime, MouseLinesReachTheDriverOneCallEach) {
  pc::mousedrv_setpresent(true);
  uint16_t present = 0, buttons = 0;
  pc::mousedrv_reset(&present, &buttons);
  ASSERT_NE(present, 0);
  pc::mousedrv_xrange(0, 600);
  pc::mousedrv_yrange(0, 190);
  mouseevents.clear();
  pc::mousedrv_sethandler(0xFF, recordmouse);
  pc::testscript(
      "move 100 50\n"
      "click left\n"
      "press right 200 60\n"
      "release right\n"
      "move 5000 5000\n"
      "mouse 20 7 8\n");
  while (!pc::testscriptdone()) pc::checkinput();
  std::vector<mouseevent> expect = {
      {1, 0, 100, 50}, {2, 1, 100, 50}, {4, 0, 100, 50}, {1, 0, 200, 60},
      {8, 2, 200, 60}, {16, 0, 200, 60}, {1, 0, 600, 190}, {20, 0, 7, 8},
  };
  EXPECT_EQ(mouseevents.size(), expect.size());
  for (size_t i = 0; i < std::min(expect.size(), mouseevents.size()); i++)
    EXPECT_TRUE(mouseevents[i] == expect[i])
        << i << ": " << mouseevents[i].events << " " << mouseevents[i].buttons << " "
        << mouseevents[i].x << " " << mouseevents[i].y;
  pc::mousedrv_sethandler(0, nullptr);
  pc::mousedrv_reset(&present, &buttons);
}

}  // namespace

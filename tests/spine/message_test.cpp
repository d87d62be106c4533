// The message line: its band, its text position, the prompts and the cut of
// the 320-pixel mode, the waits; and printxy's walk down the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "platform/keyboard.h"
#include "support/backend.h"
#include "support/recording.h"
#include "ui/message.h"

namespace {

// Each test calls start itself, since the mode letter differs from test to test. It puts in the
// headless backend, opens the video and then begins the recording that drawn and transcript read,
// so neither may be called before it.
class MessageLine : public ::testing::Test {
 protected:
  void start(const char* letter) {
    pc::useendlessheadless();
    support::startvideo(letter);
    record = std::make_unique<support::recording>();
    ASSERT_TRUE(record->ok());
  }
  // The recording goes while graphics is still open, the reverse of the order in start.
  void TearDown() override {
    record.reset();
    closegraph();
  }
  std::vector<std::string> drawn() { return record->texts(); }
  std::string transcript() { return record->text(); }

  std::unique_ptr<support::recording> record;
};

// With 350 rows the band is rows 337 to 349. Its text stands at x 319, half of 639, and at y 339,
// two rows below the top frame.
TEST_F(MessageLine, BandFillsThirteenRowsAtTheBottomWithAFrame) {
  start("V");
  setfillstyle(SOLID_FILL, 2);
  bar(0, 0, 639, 349);  // something to see the band's edge against
  setcolor(0);
  setfillstyle(SOLID_FILL, 15);
  putmessage("HI", 0, 0, 0);

  EXPECT_EQ(getpixel(100, 336), 2u);  // the row above the band is untouched
  for (int y = 337; y <= 349; y++) {
    EXPECT_EQ(getpixel(0, y), 0u) << y;    // frame, left
    EXPECT_EQ(getpixel(639, y), 0u) << y;  // frame, right
  }
  // Steps of 71 end exactly on 639 (9 x 71), so both corners are looked at; the loop for the
  // inside runs from 1 to 569, clear of the frame.
  for (int x = 0; x <= 639; x += 71) {
    EXPECT_EQ(getpixel(x, 337), 0u) << x;  // frame, top
    EXPECT_EQ(getpixel(x, 349), 0u) << x;  // frame, bottom
  }
  for (int x = 1; x < 639; x += 71) EXPECT_EQ(getpixel(x, 338), 15u) << x;  // fill inside
  EXPECT_NE(transcript().find("text 319 339 1 \"HI\""), std::string::npos) << transcript();
}

TEST_F(MessageLine, SetsCentreTopJustificationAndKeepsIt) {
  start("V");
  settextjustify(LEFT_TEXT, TOP_TEXT);
  putmessage("X", 0, 0, 0);
  // A second text drawn at the same x lands centred: the same column of ink.
  outtextxy(100, 10, "X");
  // X is 8 pixels wide: drawn from its left edge it could leave no ink left of 100, while centred
  // it starts near 96. The 999 makes the test fail when no ink is found at all.
  int leftmost = 999;
  for (int x = 80; x < 120; x++)
    for (int y = 10; y < 18; y++)
      if (getpixel(x, y) != 0 && x < leftmost) leftmost = x;
  EXPECT_LT(leftmost, 100);
}

struct cutcase {
  const char* letter;
  std::string text;
  std::string shown;
};

class LineCut : public MessageLine, public ::testing::WithParamInterface<cutcase> {};

// 39 characters of 8 pixels take 312 of the 320 columns. The wide mode is held only by the line
// buffer, at 79, and a percent sign must come through as plain text.
TEST_P(LineCut, NarrowModeShowsAtMostThirtyNineCharacters) {
  start(GetParam().letter);
  putmessage(GetParam().text.c_str(), 0, 0, 0);
  auto t = drawn();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], GetParam().shown);
}

const std::string t38(38, 'a'), t39(39, 'b'), t45(45, 'c'), t79(79, 'd'), t100(100, 'e');

INSTANTIATE_TEST_SUITE_P(
    Lengths, LineCut,
    ::testing::Values(cutcase{"C", t38, t38}, cutcase{"C", t39, t39},
                      cutcase{"C", t45, t45.substr(0, 39)}, cutcase{"V", t45, t45},
                      cutcase{"V", t79, t79},
                      // Longer than the line buffer: cut safely, never overflowing.
                      cutcase{"V", t100, t100.substr(0, 79)},
                      cutcase{"C", "100% sure", "100% sure"}));

struct waitcase {
  const char* letter;
  const char* text;
  uint8_t usemouse;
  const char* shown;
};

class PromptWait : public MessageLine, public ::testing::WithParamInterface<waitcase> {};

// The mouse is set up for every case, so KEY or BUTTON follows from usemouse alone. The prompt is
// joined on before the cut: in the narrow mode 33 characters of text leave room for 6 more, which
// is ":PRESS".
TEST_P(PromptWait, AppendsThePromptAndCutsWithIt) {
  start(GetParam().letter);
  char prog[] = "tilven";
  char* argv[] = {prog, nullptr};
  mousesetup(1, argv);
  pc::keypush(0x1C0D);  // ends either wait at once
  putmessage(GetParam().text, 1, GetParam().usemouse, 0);
  auto t = drawn();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, PromptWait,
    ::testing::Values(waitcase{"V", "", 0, ":PRESS ANY KEY"}, waitcase{"V", "", 1, ":PRESS ANY BUTTON"},
                      waitcase{"C", "NO GRF FILE FOUND", 1, "NO GRF FILE FOUND:PRESS ANY BUTTON"},
                      waitcase{"C", "CANNOT READ PCX FILE, TRY ANOTHER", 0,
                               "CANNOT READ PCX FILE, TRY ANOTHER:PRESS"},
                      waitcase{"V", "CANNOT READ PCX FILE, TRY ANOTHER", 1,
                               "CANNOT READ PCX FILE, TRY ANOTHER:PRESS ANY BUTTON"}));

TEST_F(MessageLine, KeyboardWaitTakesItsKeyAndPausesAfter) {
  start("V");
  pc::keypush(0x1E61);
  // The key is already waiting, so the 500 ms must come from the last argument, the pause after
  // the key.
  double before = pc::now();
  putmessage("NOTICE", 1, 0, 500);
  EXPECT_FALSE(pc::keywaiting());
  EXPECT_GE(pc::now() - before, 500.0);
}

TEST_F(MessageLine, KeyboardWaitWaitsForAScriptKey) {
  start("V");
  pc::testscript("wait 300\nkey a\nkey b\n");
  double before = pc::now();
  putmessage("NOTICE", 1, 0, 0);
  EXPECT_GE(pc::now() - before, 300.0);
  EXPECT_FALSE(pc::keywaiting());  // a taken, b not yet typed
  // bioskey(0) waits for a key, so b gets typed now: scan code 30 hex, character 62 hex.
  EXPECT_EQ(bioskey(0), 0x3062);
}

TEST_F(MessageLine, MouseWaitLeavesTheKeyOrTheEventForTheCaller) {
  start("V");
  char prog[] = "tilven";
  char* argv[] = {prog, nullptr};
  mousesetup(1, argv);
  ASSERT_NE(mouseinfo.present, 0);

  mousestate.events = 4;  // an old event is forgotten by the wait
  pc::keypush(0x1C0D);
  putmessage("NOTICE", 1, 1, 0);
  EXPECT_TRUE(pc::keywaiting());
  EXPECT_EQ(mousestate.events, 0);
  // The Enter left in the buffer would end the next wait before the mouse event came.
  pc::keyclear();

  pc::testscript("wait 50\nmouse 4 100 100\n");
  putmessage("NOTICE", 1, 1, 0);
  EXPECT_EQ(mousestate.events, 4);
  EXPECT_FALSE(pc::keywaiting());
}

// Each call moves y down by 10 and leaves x alone, so calls can follow one another to draw a
// column of lines. The result is the number of characters drawn, 7 for "50% OFF".
TEST_F(MessageLine, PrintxyWalksDownAndDrawsTextAsItStands) {
  start("V");
  int16_t x = 40, y = 20;
  EXPECT_EQ(printxy(LEFT_TEXT, &x, &y, "%s", "50% OFF"), 7);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(printxy(LEFT_TEXT, &x, &y, "ROW %d", 2), 5);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(x, 40);
  // Formatted past the buffer: drawn cut, the count of what was drawn.
  EXPECT_EQ(printxy(LEFT_TEXT, &x, &y, "%s", std::string(120, 'z').c_str()), 79);
  auto t = drawn();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], "50% OFF");
  EXPECT_EQ(t[1], "ROW 2");
  EXPECT_EQ(t[2], std::string(79, 'z'));
  EXPECT_NE(transcript().find("text 40 20 1 \"50% OFF\""), std::string::npos);
}

}  // namespace

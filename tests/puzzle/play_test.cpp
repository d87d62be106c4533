// Play input: cursor keys at the edges, selections and their charges, the
// mouse step, and the start prompt by keyboard and mouse.
#include "fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "platform/clock.h"
#include "platform/runtime.h"

namespace {

struct movecase {
  const char* key;
  int16_t col, row;          // cursor before
  int16_t wantcol, wantrow;  // after, on a 4 x 4 grid
};

class CursorKeys : public BoardTest, public ::testing::WithParamInterface<movecase> {};

TEST_P(CursorKeys, MoveEachAxisWithinTheGrid) {
  open("V", 1);
  drawdistinct();
  positions();
  gamestate.cursorcol = GetParam().col;
  gamestate.cursorrow = GetParam().row;
  pc::testscript(std::string("key ") + GetParam().key + "\n");
  EXPECT_EQ(playinput(), 0);
  EXPECT_EQ(gamestate.cursorcol, GetParam().wantcol);
  EXPECT_EQ(gamestate.cursorrow, GetParam().wantrow);
  EXPECT_EQ(gamestate.lastkey, 0);
  EXPECT_FALSE(pc::keywaiting());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CursorKeys,
    ::testing::Values(movecase{"up", 1, 1, 1, 0}, movecase{"down", 1, 1, 1, 2},
                      movecase{"left", 1, 1, 0, 1}, movecase{"right", 1, 1, 2, 1},
                      movecase{"home", 1, 1, 0, 0}, movecase{"pgup", 1, 1, 2, 0},
                      movecase{"end", 1, 1, 0, 2}, movecase{"pgdn", 1, 1, 2, 2},
                      movecase{"up", 2, 0, 2, 0}, movecase{"left", 0, 2, 0, 2},
                      movecase{"right", 3, 2, 3, 2}, movecase{"down", 2, 3, 2, 3},
                      movecase{"home", 0, 0, 0, 0}, movecase{"home", 2, 0, 1, 0},
                      movecase{"home", 0, 2, 0, 1}, movecase{"pgdn", 3, 3, 3, 3},
                      movecase{"pgdn", 3, 1, 3, 2}, movecase{"pgup", 3, 0, 3, 0},
                      movecase{"end", 0, 3, 0, 3}, movecase{"end", 2, 3, 1, 3},
                      // Keys of no meaning in play.
                      movecase{"a", 1, 1, 1, 1}, movecase{"0x4838", 1, 1, 1, 1},
                      movecase{"0x9800", 1, 1, 1, 1}, movecase{"tab", 1, 1, 1, 1}));

TEST_F(BoardTest, NoKeyWaitingIsAStepThatDoesNothing) {
  open("V", 1);
  positions();
  gamestate.cursorcol = 2;
  EXPECT_EQ(playinput(), 0);
  EXPECT_EQ(gamestate.cursorcol, 2);
}

class Selection : public BoardTest {
 protected:
  void begin(uint8_t level = 1) {
    open("V", level);
    drawdistinct();
    positions();
  }
  // Space on a square, the way play does it.
  uint8_t spaceat(int16_t c, int16_t r) {
    gamestate.cursorcol = c;
    gamestate.cursorrow = r;
    pc::keypush(0x3920);
    return playinput();
  }
};

TEST_F(Selection, FirstSelectionMarksOnly) {
  begin();
  EXPECT_EQ(spaceat(1, 2), 1);
  EXPECT_EQ(gamestate.selected, 1);
  EXPECT_EQ(gamestate.selectcol, 1);
  EXPECT_EQ(gamestate.selectrow, 2);
  EXPECT_EQ(gamestate.score, 1000);
  EXPECT_EQ(gamestate.swaps, 0);
  EXPECT_TRUE(drawn().empty());  // the status line is not drawn
}

TEST_F(Selection, WrongExchangeCostsTen) {
  begin();
  spaceat(0, 0);
  pc::keypush(0x1C0D);  // Enter selects too
  gamestate.cursorcol = 2;
  EXPECT_EQ(playinput(), 1);
  EXPECT_EQ(gamestate.selected, 0);
  EXPECT_EQ(squares[2][0].piece, 0);
  EXPECT_EQ(squares[0][0].piece, 2);
  EXPECT_EQ(gamestate.score, 990);
  EXPECT_EQ(speakerons(), 0);
  ASSERT_FALSE(drawn().empty());
  EXPECT_NE(drawn().back().find("SCORE = 990"), std::string::npos);
}

TEST_F(Selection, HomeBringingExchangeIsFreeAndChimes) {
  begin();
  exchangesquares(0, 1, 0, 3, 3);  // piece 15 now at (1,0), piece 1 at (3,3)
  auto before = page(0);
  spaceat(1, 0);
  spaceat(3, 3);  // piece 15 lands home at (3,3); piece 1 lands home at (1,0) too
  EXPECT_EQ(gamestate.score, 1000);
  EXPECT_EQ(speakerons(), 3);
  // Only the second square is judged: a wrong piece on the first is free.
  exchangesquares(0, 0, 0, 2, 2);  // piece 10 at (0,0), piece 0 at (2,2)
  spaceat(2, 2);
  spaceat(0, 0);  // piece 0 home at (0,0); piece 10 lands wrong on (2,2), unjudged
  EXPECT_EQ(gamestate.score, 1000);
  EXPECT_EQ(speakerons(), 6);
}

TEST_F(Selection, NoChimeWithSoundOff) {
  begin();
  gamestate.soundon = 0;
  exchangesquares(0, 1, 0, 3, 3);
  spaceat(1, 0);
  spaceat(3, 3);
  EXPECT_EQ(gamestate.score, 1000);
  EXPECT_EQ(speakerons(), 0);
}

TEST_F(Selection, SameSquareTwiceChargesNothingAndLeavesSwaps) {
  begin();
  exchangesquares(0, 1, 1, 2, 2);
  gamestate.swaps = 4;  // two exchanges made earlier
  auto before = board();
  for (int i = 0; i < 2; i++) {
    spaceat(1, 1);
    gamestate.newpicture = checksolved();  // as the play loop does
  }
  EXPECT_EQ(gamestate.swaps, 4);
  EXPECT_EQ(gamestate.score, 1000);
  EXPECT_EQ(gamestate.selected, 0);
  EXPECT_EQ(board(), before);  // the cross is gone
  EXPECT_EQ(speakerons(), 0);  // the piece there is not home
  EXPECT_NE(drawn().back().find("SWAPS =  2"), std::string::npos);

  // On a square whose piece is home the chime sounds.
  spaceat(0, 0);
  spaceat(0, 0);
  EXPECT_EQ(speakerons(), 3);
}

TEST_F(Selection, LookAlikeExchangeMovesNothingButIsJudged) {
  begin(4);
  setfillstyle(SOLID_FILL, 3);
  for (auto [c, r] : {std::pair{2, 2}, std::pair{6, 6}}) {
    const squaretype& s = squares[c][r];
    bar(s.left, s.top, s.right, s.bottom);
  }
  findsimilar();
  ASSERT_EQ(squares[6][6].home, squares[2][2].home);
  auto before = board();
  spaceat(2, 2);
  spaceat(6, 6);
  EXPECT_EQ(board(), before);
  EXPECT_EQ(gamestate.score, 1000);  // the piece there is home
  EXPECT_EQ(speakerons(), 3);
}

TEST_F(Selection, ScoreNeverShowsBelowZero) {
  begin();
  gamestate.score = 0;
  spaceat(0, 0);
  spaceat(1, 0);
  EXPECT_EQ(gamestate.score, 0);
  EXPECT_NE(drawn().back().find("SCORE =   0"), std::string::npos);
}

TEST_F(BoardTest, BlinkLeavesTheScreenAsItWasAndTheKeyWaiting) {
  open("V", 1);
  drawdistinct();
  positions();
  gamestate.cursorcol = 3;
  gamestate.cursorrow = 3;
  auto before = page(0);
  pc::testscript("wait 500\nkey a\n");
  double t = pc::now();
  blinkcursor();
  EXPECT_EQ(page(0), before);
  EXPECT_TRUE(pc::keywaiting());
  // Cycles of 120 ms: the key is seen at the end of the cycle it came in.
  double took = pc::now() - t;
  EXPECT_GE(took, 500.0);
  EXPECT_LE(took, 500.0 + 125.0);
  EXPECT_NEAR(std::fmod(took, 120.0), 0.0, 6.0);
}

TEST_F(BoardTest, BlinkFlashesFirstWithTheJLetter) {
  open("V", 1);
  drawdistinct();
  positions();
  gamestate.flashcursor = 1;
  pc::testscript("wait 10\nkey a\n");
  double t = pc::now();
  blinkcursor();
  EXPECT_GE(pc::now() - t, 320.0);  // 200 ms flash, one 120 ms cycle
  pc::keyclear();

  // A key already waiting: no flash, no cycle.
  pc::keypush(0x1E61);
  t = pc::now();
  blinkcursor();
  EXPECT_EQ(pc::now(), t);
}

TEST_F(BoardTest, BlinkReturnsAtOnceWithTheMouse) {
  open("V", 1, true);
  positions();
  double t = pc::now();
  blinkcursor();
  EXPECT_EQ(pc::now(), t);
}

// Mouse play: the square under the pointer whenever a button event arrives.
class MousePlay : public BoardTest {
 protected:
  void begin() {
    open("V", 1, true);
    drawdistinct();
    positions();
  }
};

TEST_F(MousePlay, LeftReleaseSelectsUnderThePointer) {
  begin();
  pc::testscript("wait 5\nmouse 4 400 100\n");
  EXPECT_EQ(playinput(), 1);
  EXPECT_EQ(gamestate.cursorcol, 400 / 159);
  EXPECT_EQ(gamestate.cursorrow, 100 / 83);
  EXPECT_EQ(gamestate.selected, 1);
}

TEST_F(MousePlay, PressesOnlyMoveTheCursor) {
  begin();
  for (const char* line : {"wait 5\nmouse 2 200 200\n", "wait 5\nmouse 8 10 10\n"}) {
    pc::testscript(line);
    EXPECT_EQ(playinput(), 0);
    EXPECT_EQ(gamestate.selected, 0);
  }
  EXPECT_EQ(gamestate.cursorcol, 0);
  EXPECT_EQ(gamestate.cursorrow, 0);
}

TEST_F(MousePlay, KeysOtherThanViewAndEscAreDropped) {
  begin();
  gamestate.cursorcol = 2;
  pc::keypush(0x3920);
  pc::keypush(0x4800);
  EXPECT_EQ(playinput(), 0);
  EXPECT_FALSE(pc::keywaiting());
  EXPECT_EQ(gamestate.selected, 0);
}

TEST_F(MousePlay, MiddleReleaseViews) {
  begin();
  pc::testscript("wait 5\nmouse 64 10 10\nwait 5\nmouse 4 10 10\n");
  EXPECT_EQ(playinput(), 0);
  EXPECT_EQ(gamestate.views, 1);
}

TEST_F(MousePlay, PointerPastTheLastSquareKeepsTheOldCursor) {
  open("V", 3, true);  // 8 x 8: the range reaches one square past the grid
  positions();
  gamestate.cursorcol = 5;
  gamestate.cursorrow = 6;
  pc::testscript("wait 5\nmouse 2 635 338\n");
  playinput();
  EXPECT_EQ(gamestate.cursorcol, 5);  // 635 / 79 = 8
  EXPECT_EQ(gamestate.cursorrow, 6);  // 338 / 41 = 8
}

TEST_F(MousePlay, NarrowModeDividesMouseUnits) {
  open("C", 1, true);
  positions();
  pc::testscript("wait 5\nmouse 2 300 100\n");
  playinput();
  EXPECT_EQ(gamestate.cursorcol, (300 / 79) / 2);
  EXPECT_EQ(gamestate.cursorrow, 100 / 46);
}

}  // namespace

namespace {

// A click that came in while the step before was busy (its chime, say) is
// taken without a wait that would clear it away. (A press much later stands
// for the wait that would lose it.)
TEST_F(MousePlay, ClickDuringTheLastStepIsTaken) {
  begin();
  mousehandler(pc::leftreleased, 0, 400, 100);
  pc::testscript("wait 5000\nmouse 2 10 10\n");
  double t = pc::now();
  EXPECT_EQ(playinput(), 1);
  EXPECT_LE(pc::now() - t, 1.0);  // the one check for keys
  EXPECT_EQ(gamestate.selected, 1);
  EXPECT_EQ(gamestate.cursorcol, 400 / 159);
}

// The press that started the puzzle is still down: its release only ends it,
// and the next click selects.
TEST_F(MousePlay, ReleaseOfTheStartingPressSelectsNothing) {
  begin();
  holdfromstart(1);
  pc::testscript("wait 5\nmouse 4 10 10\nwait 5\npress left 200 200\nwait 5\nrelease left 200 200\n");
  EXPECT_EQ(playinput(), 0);
  EXPECT_EQ(gamestate.selected, 0);
  EXPECT_EQ(playinput(), 0);  // the next press
  EXPECT_EQ(playinput(), 1);  // and its release
  EXPECT_EQ(gamestate.cursorcol, 200 / 159);
  EXPECT_EQ(gamestate.cursorrow, 200 / 83);
}

// The left button held since a press play did not take (the one that started
// the puzzle, ended a view, or was down when a menu closed): its release alone
// is dropped, and any other word counts as it stands, so both releases at
// once, or the left with the middle, is no event rather than the other button.
struct heldsince {
  const char* name;
  const char* script;  // leaves the left button down, its press not play's
};
struct heldword {
  uint16_t word;
  const char* action;  // "none", "menu", "select" or "view"
};

class HeldButton : public MousePlay, public ::testing::WithParamInterface<std::tuple<heldsince, heldword>> {
 protected:
  // The driver keeps its buttons across a reset, as a real mouse would, and
  // the game's record its last word: each case starts and leaves with none.
  static void letgo() {
    pc::mousedrv_update(0, 0, 0);
    mousestate = mousestatetype{};
  }
  void TearDown() override {
    letgo();
    MousePlay::TearDown();
  }
};

TEST_P(HeldButton, OnlyItsOwnReleaseIsDropped) {
  const heldsince& since = std::get<0>(GetParam());
  const heldword& w = std::get<1>(GetParam());
  begin();
  letgo();
  pc::testscript(since.script);
  if (std::string(since.name) == "start") {
    ASSERT_TRUE(startpuzzle());
  } else {
    EXPECT_EQ(playinput(), 0);
  }
  ASSERT_EQ(mousestate.buttons, 1);
  int views = gamestate.views;
  size_t before = drawn().size();
  // The right release after the word closes a menu it may have opened.
  pc::testscript("wait 5\nmouse " + std::to_string(w.word) + " 400 100\nwait 5\nmouse 16 10 10\n");
  uint8_t selected = playinput();
  std::vector<std::string> t = drawn();
  bool menu = std::find(t.begin() + static_cast<long>(before), t.end(), "  START   ") != t.end();
  std::string action = selected == 1 ? "select" : menu ? "menu" : gamestate.views != views ? "view" : "none";
  EXPECT_EQ(action, w.action);
}

INSTANTIATE_TEST_SUITE_P(
    Words, HeldButton,
    ::testing::Combine(
        ::testing::Values(heldsince{"start", "wait 5\npress left 100 100\n"},
                          heldsince{"view", "wait 5\nmouse 64 10 10\nwait 5\npress left 100 100\n"},
                          heldsince{"menu", "wait 5\nmouse 16 10 10\nwait 5\npress left 100 100\nwait 5\nmouse 16 10 10\n"}),
        ::testing::Values(heldword{4, "none"}, heldword{16, "menu"}, heldword{20, "none"}, heldword{68, "none"})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param).word);
    });

}  // namespace

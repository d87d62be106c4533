// The start of a puzzle: the prompt by keyboard and by mouse with its
// cancels, the grid lines, the page-1 copy, and the two-pass scramble.
#include "fixture.h"

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/runtime.h"

namespace {

class Start : public BoardTest {
 protected:
  void begin(const char* letter, uint8_t level, bool mouse = false) {
    open(letter, level, mouse);
    drawdistinct();
    for (int16_t r = 0; r < 10; r++)
      for (int16_t c = 0; c < 10; c++) squares[c][r] = squaretype{-1, -1, -1, -1, -1, -1, -1};
  }
};

struct promptcase {
  bool mouse;
  const char* script;
  bool starts;
  double atleast;  // ms the prompt took
};

class Prompt : public Start, public ::testing::WithParamInterface<promptcase> {};

TEST_P(Prompt, StartsOrCancels) {
  const promptcase& k = GetParam();
  begin("V", 1, k.mouse);
  auto before = page(0);
  pokeb(biosdatasegment, biosintraapp, 0);
  pc::testscript(k.script);
  double t = pc::now();
  bool started = startpuzzle();
  EXPECT_EQ(started, k.starts);
  // The byte that tells a host (the browser's page) a puzzle is in play.
  EXPECT_EQ(peekb(biosdatasegment, biosintraapp), started ? 1 : 0);
  EXPECT_GE(pc::now() - t, k.atleast);
  auto t0 = drawn();
  ASSERT_FALSE(t0.empty());
  EXPECT_EQ(t0[0], k.mouse ? "LEFT BUTTON TO START, RIGHT TO CANCEL" : "PRESS ANY KEY TO START, ESC TO CANCEL");
  if (!started) {
    // Nothing but the prompt: no grid lines, the table untouched.
    EXPECT_EQ(board(), std::vector<uint8_t>(before.begin(), before.begin() + board().size()));
    EXPECT_EQ(squares[0][0].left, -1);
    EXPECT_EQ(t0.size(), 1u);
  } else {
    EXPECT_EQ(t0.back(), "TEST.GRF");
    EXPECT_EQ(squares[3][3].right, 3 * 159 + 158);
    // The grid for the host beside the in-play byte: square size, columns, rows.
    const int grid[] = {159, squareheight, 4, 4};
    for (unsigned i = 0; i < 4; i++) EXPECT_EQ(peekb(biosdatasegment, biosintraapp + 1 + i), grid[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Prompt,
    ::testing::Values(promptcase{false, "key esc\n", false, 0}, promptcase{false, "key space\n", true, 0},
                      promptcase{false, "key enter\n", true, 0}, promptcase{false, "key a\n", true, 0},
                      promptcase{false, "wait 50\nkey f1\n", true, 50},
                      promptcase{true, "wait 5\nmouse 16 10 10\n", false, 1000},
                      promptcase{true, "wait 5\nmouse 8 10 10\n", false, 1000},
                      promptcase{true, "wait 5\nmouse 4 10 10\n", true, 5},
                      promptcase{true, "wait 5\nmouse 2 10 10\n", true, 5},
                      promptcase{true, "wait 5\nmouse 64 10 10\n", true, 5},
                      promptcase{true, "wait 5\nmouse 32 10 10\n", true, 5}));

TEST_F(Start, KeysBehindTheStartKeyAreDropped) {
  begin("V", 1);
  pc::keypush(0x3920);
  pc::keypush(0x4800);
  pc::keypush(0x011B);
  EXPECT_TRUE(startpuzzle());
  EXPECT_FALSE(pc::keywaiting());
}

TEST_F(Start, GridLinesRunAlongEverySquaresTopRowAndLeftColumn) {
  begin("V", 2);
  pc::testscript("key space\n");
  ASSERT_TRUE(startpuzzle());
  // The pieces are scrambled; each square still has its dashes on top and left.
  for (int16_t r = 0; r < gridrows; r++) {
    for (int16_t c = 0; c < gridcols; c++) {
      const squaretype& s = squares[c][r];
      int white = 0;
      for (int x = s.left; x <= s.right; x++) white += getpixel(x, s.top) == 15u;
      EXPECT_GT(white, squarewidth / 4) << c << "," << r;
      white = 0;
      for (int y = s.top; y <= s.bottom; y++) white += getpixel(s.left, y) == 15u;
      EXPECT_GT(white, squareheight / 4) << c << "," << r;
    }
  }
}

struct scramblecase {
  const char* letter;
  uint8_t level;
  int draws;  // rand calls: two passes, two each
};

class Scramble : public Start, public ::testing::WithParamInterface<scramblecase> {};

TEST_P(Scramble, TwoPassesKeepEveryPieceAndPageOneHoldsTheSolvedBoard) {
  const scramblecase& k = GetParam();
  begin(k.letter, k.level);
  rtl_srand(77);
  std::vector<int> expect;
  for (int i = 0; i <= k.draws; i++) expect.push_back(rtl_rand());
  rtl_srand(77);
  pc::testscript("key space\n");
  ASSERT_TRUE(startpuzzle());
  EXPECT_EQ(rtl_rand(), expect[k.draws]);  // exactly that many draws

  // Every piece number once; and where there is a second page, each square
  // on page 0 shows what its piece's home shows on page 1.
  int n = gridcols * gridrows;
  std::vector<int> count(n, 0);
  bool moved = false;
  for (int16_t r = 0; r < gridrows; r++) {
    for (int16_t c = 0; c < gridcols; c++) {
      int piece = squares[c][r].piece;
      ASSERT_GE(piece, 0);
      ASSERT_LT(piece, n);
      count[piece]++;
      moved |= piece != squares[c][r].home;
      if (screeninfo.secondpage == 1) {
        auto shown = squarepixels(0, c, r);
        auto home = squarepixels(1, piece % gridcols, piece / gridcols);
        EXPECT_EQ(shown, home) << c << "," << r;
      }
    }
  }
  for (int i = 0; i < n; i++) EXPECT_EQ(count[i], 1) << i;
  EXPECT_TRUE(moved);
  auto t = drawn();
  std::vector<std::string> want = {"PRESS ANY KEY TO START, ESC TO CANCEL", "Checking for similar squares"};
  if (screeninfo.secondpage == 1) want.push_back("Press any key/button to start");
  want.push_back("Wait, Scrambling ...");
  want.push_back("TEST.GRF");
  EXPECT_EQ(t, want);
  EXPECT_EQ(pc::screen().active, 0);
  EXPECT_EQ(pc::screen().visual, 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, Scramble,
                         ::testing::Values(scramblecase{"V", 0, 36}, scramblecase{"V", 1, 64},
                                           scramblecase{"E", 3, 256}, scramblecase{"H", 2, 144},
                                           scramblecase{"P", 2, 144}, scramblecase{"C", 1, 64},
                                           scramblecase{"V", 4, 324}));

TEST_F(Start, WithoutASecondPagePageOneIsNeverTouched) {
  begin("P", 1);
  auto page1 = page(1);
  pc::testscript("key space\n");
  ASSERT_TRUE(startpuzzle());
  EXPECT_EQ(page(1), page1);
}

TEST_F(Start, PageOneCarriesThePromptInItsBand) {
  begin("V", 1);
  pc::testscript("key space\n");
  ASSERT_TRUE(startpuzzle());
  EXPECT_NE(transcript().find("text 319 339 1 \"Press any key/button to start\""), std::string::npos);
  // The band on page 1 has its frame; the board above it is the copy.
  EXPECT_EQ(area(1, 0, 337, 0, 349), std::vector<uint8_t>(13, screeninfo.maxcolour));
}

TEST_F(Start, MouseEventsBeforeTheScrambleAreDropped) {
  begin("V", 1, true);
  pc::testscript("wait 5\nmouse 4 10 10\n");
  ASSERT_TRUE(startpuzzle());
  EXPECT_EQ(mousestate.events, 0);
}

}  // namespace

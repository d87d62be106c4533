// The board: grid sizes on every screen, the image buffers, and the square
// operations (exchange on a page and between pages, flash, selection cross).
#include "fixture.h"

#include "platform/clock.h"

namespace {

// One screen letter and level with the grid they must give. Grids are square, so cols stands for
// the rows too; width and height are those of one square in pixels.
struct gridcase {
  const char* letter;
  uint8_t level;
  int16_t cols, width, height;
};

class Grid : public BoardTest, public ::testing::WithParamInterface<gridcase> {};

TEST_P(Grid, SquareSizesFollowTheScreenAndLevel) {
  const gridcase& g = GetParam();
  open(g.letter, g.level);
  EXPECT_EQ(gridcols, g.cols);
  EXPECT_EQ(gridrows, g.cols);
  EXPECT_EQ(squarewidth, g.width);
  EXPECT_EQ(squareheight, g.height);
}

// The widths fit the highest x divided by the columns, rounded down: 639 / 6 = 106, and for C 319
// / 8 = 39. The heights come out smaller than a plain division of the screen, since the message
// band below the board takes its share: on V at level 1, 83 and not 350 / 4 = 87.
INSTANTIATE_TEST_SUITE_P(
    Screens, Grid,
    ::testing::Values(gridcase{"V", 0, 3, 213, 111}, gridcase{"V", 1, 4, 159, 83},
                      gridcase{"V", 2, 6, 106, 55}, gridcase{"V", 3, 8, 79, 41},
                      gridcase{"V", 4, 9, 71, 36}, gridcase{"G", 0, 3, 213, 61},
                      gridcase{"G", 1, 4, 159, 46}, gridcase{"M", 2, 6, 106, 30},
                      gridcase{"L", 3, 8, 79, 22}, gridcase{"G", 4, 9, 71, 19},
                      gridcase{"C", 0, 3, 106, 61}, gridcase{"C", 1, 4, 79, 46},
                      gridcase{"C", 2, 6, 53, 30}, gridcase{"C", 3, 8, 39, 22},
                      gridcase{"C", 4, 9, 35, 19}, gridcase{"H", 4, 9, 71, 36},
                      gridcase{"Q", 1, 4, 159, 83}));

TEST_F(BoardTest, BuffersHoldDashedLinesAndLeaveTheStripBlack) {
  open("V", 1);
  ASSERT_NE(hdash, nullptr);
  ASSERT_NE(vdash, nullptr);
  ASSERT_NE(hsave, nullptr);
  ASSERT_NE(vsave, nullptr);
  ASSERT_NE(squarebuf1, nullptr);
  ASSERT_NE(squarebuf2, nullptr);
  // open has already run allocimages, so this checks that making the dash images left nothing
  // drawn in the top row and left column.
  for (int x = 0; x <= squarewidth; x++) EXPECT_EQ(getpixel(x, 0), 0u);
  for (int y = 0; y <= squareheight; y++) EXPECT_EQ(getpixel(0, y), 0u);

  // Put back on a black page the strips show white dashes with gaps.
  putimage(0, 10, hdash, COPY_PUT);
  int white = 0, black = 0;
  for (int x = 0; x <= squarewidth; x++) (getpixel(x, 10) == 15u ? white : black)++;
  EXPECT_GT(white, 0);
  EXPECT_GT(black, 0);
  EXPECT_EQ(white + black, squarewidth + 1);
  putimage(10, 0, vdash, COPY_PUT);
  white = 0;
  for (int y = 0; y <= squareheight; y++) white += getpixel(10, y) == 15u;
  EXPECT_GT(white, 0);
  EXPECT_LT(white, squareheight + 1);

  releaseimages();
  EXPECT_EQ(hdash, nullptr);
  EXPECT_EQ(squarebuf2, nullptr);
  // The pointers are null by now, and TearDown releases once more after this.
  releaseimages();  // twice is harmless
}

TEST_F(BoardTest, ExchangeSwapsImagesAndPieces) {
  open("V", 1);
  drawdistinct();
  // Sets the table without drawing. It has to run before squarepixels, which takes its rectangle
  // from the table.
  positions();
  auto a = squarepixels(0, 0, 0), b = squarepixels(0, 3, 2);
  exchangesquares(0, 0, 0, 3, 2);
  EXPECT_EQ(squarepixels(0, 0, 0), b);
  EXPECT_EQ(squarepixels(0, 3, 2), a);
  // Pieces are numbered in reading order, so column 3 of row 2 held 2 * 4 + 3 = 11. The exchange
  // moves piece and pixels, while home stays with the place.
  EXPECT_EQ(squares[0][0].piece, 11);
  EXPECT_EQ(squares[3][2].piece, 0);
  EXPECT_EQ(squares[0][0].home, 0);
}

TEST_F(BoardTest, ExchangeOfEqualPiecesDrawsNothing) {
  open("V", 1);
  drawdistinct();
  positions();
  // Piece 6 becomes 9, so two squares with different pictures now carry the same piece. Had the
  // exchange drawn anything, the page would differ.
  squares[2][1].piece = squares[1][2].piece;  // as look-alikes would have
  auto before = page(0);
  exchangesquares(0, 1, 1, 1, 1);
  exchangesquares(0, 2, 1, 1, 2);
  EXPECT_EQ(page(0), before);
  EXPECT_EQ(squares[1][1].piece, 5);
}

TEST_F(BoardTest, EightByEightLeavesTheRightEdgeColumnsAlone) {
  open("V", 3);
  drawdistinct();
  setfillstyle(SOLID_FILL, 5);
  // Eight squares of 79 pixels end at x = 631. The eight columns left over are painted in one
  // colour so that a stray write would show.
  bar(632, 0, 639, 349);
  positions();
  auto edge = area(0, 632, 0, 639, 349);
  // Pairs the last column with the first, rows running in opposite directions, so every square
  // that borders the edge strip is redrawn.
  for (int16_t r = 0; r < 8; r++) exchangesquares(0, 7, r, 0, static_cast<int16_t>(7 - r));
  EXPECT_EQ(area(0, 632, 0, 639, 349), edge);
}

TEST_F(BoardTest, ModeOneCopiesASquareToPageOneAndShowsPageZeroAfter) {
  open("V", 1);
  drawdistinct();
  positions();
  auto page1 = page(1);
  setactivepage(1);
  // With mode 1 and the same square given twice, its picture is copied from page 0 to page 1 and
  // the table stays as it was: piece 1 * 4 + 2 = 6. Page 1 is made active beforehand so that the
  // return to page 0 below is the call's own doing.
  exchangesquares(1, 2, 1, 2, 1);
  EXPECT_EQ(squarepixels(1, 2, 1), squarepixels(0, 2, 1));
  EXPECT_EQ(pc::screen().active, 0);
  EXPECT_EQ(pc::screen().visual, 0);
  EXPECT_EQ(squares[2][1].piece, 6);
  // Nothing else of page 1 changed.
  const squaretype& s = squares[2][1];
  auto now = page(1);
  for (int y = 0; y < 350; y++) {
    for (int x = 0; x < 640; x++) {
      if (x < s.left || x > s.right || y < s.top || y > s.bottom) {
        ASSERT_EQ(now[y * 640 + x], page1[y * 640 + x]) << x << "," << y;
      }
    }
  }
}

TEST_F(BoardTest, FlashInvertsForTwoHundredMillisecondsAndRestores) {
  open("V", 1);
  drawdistinct();
  positions();
  auto before = page(0);
  double t = pc::now();
  flashsquare(1, 1);
  // The flash waits inside the call, so the time is measured around it; the upper bound leaves 60
  // ms for drawing. The page is compared after the return, by when the square must be back as it
  // was.
  EXPECT_GE(pc::now() - t, 200.0);
  EXPECT_LT(pc::now() - t, 260.0);
  EXPECT_EQ(page(0), before);
}

struct crosscase {
  const char* letter;
  uint8_t level;
  int16_t col, row;
};

class Cross : public BoardTest, public ::testing::WithParamInterface<crosscase> {};

TEST_P(Cross, MarkDrawsADashedCrossAndUnmarkRestores) {
  const crosscase& k = GetParam();
  open(k.letter, k.level);
  drawdistinct();
  positions();
  auto before = page(0);
  // markselection takes no arguments: the selected square reaches it through gamestate.
  gamestate.selectcol = k.col;
  gamestate.selectrow = k.row;
  markselection();

  // Dashes in white and black along the middle row and column, one pixel
  // longer than the square; every other pixel as it was.
  const squaretype& s = squares[k.col][k.row];
  int xm = s.left + squarewidth / 2, ym = s.top + squareheight / 2;
  auto now = page(0);
  int white = 0, black = 0;
  for (int y = 0; y < pc::screen().height; y++) {
    for (int x = 0; x < width(); x++) {
      // The <= makes each arm squarewidth + 1 or squareheight + 1 pixels long, one more than the
      // step between squares. unmarkselection must put back that extra pixel too.
      bool onh = y == ym && x >= s.left && x <= s.left + squarewidth;
      bool onv = x == xm && y >= s.top && y <= s.top + squareheight;
      uint8_t p = now[y * width() + x];
      if (!onh && !onv) {
        ASSERT_EQ(p, before[y * width() + x]) << x << "," << y;
      } else {
        // White is the highest colour of the mode, which differs between screens, so it is not
        // written as 15 here.
        ASSERT_TRUE(p == 0 || p == screeninfo.maxcolour) << x << "," << y;
        (p == 0 ? black : white)++;
      }
    }
  }
  EXPECT_GT(white, 0);
  EXPECT_GT(black, 0);

  unmarkselection();
  EXPECT_EQ(page(0), before);
}

// Each case is a corner square of its grid, such as 8, 8 of nine by nine, where the arms come
// closest to the edge of the board.
INSTANTIATE_TEST_SUITE_P(Squares, Cross,
                         ::testing::Values(crosscase{"V", 1, 0, 0}, crosscase{"V", 1, 3, 3},
                                           crosscase{"V", 4, 8, 8}, crosscase{"V", 0, 2, 2},
                                           crosscase{"C", 4, 8, 8}, crosscase{"G", 3, 7, 0}));

}  // namespace

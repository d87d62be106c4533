// Look-alike squares: when the search runs, which pairs it compares, what
// counts as alike, and the numbers the groups end with.
#include "fixture.h"

#include "platform/clock.h"
#include "support/levels.h"

namespace {

class Similar : public BoardTest {
 protected:
  // A picture of distinct squares with the listed ones painted plain.
  void plain(std::initializer_list<std::pair<int, int>> cells, int colour = 3) {
    drawdistinct();
    positions();
    setfillstyle(SOLID_FILL, colour);
    for (auto [c, r] : cells) {
      const squaretype& s = squares[c][r];
      bar(s.left, s.top, s.right, s.bottom);
    }
    setfillstyle(SOLID_FILL, 0);
  }
  int16_t home(int c, int r) { return squares[c][r].home; }
};

struct searchcase {
  uint8_t source, level;
  bool searched;
};

class SearchRuns : public Similar, public ::testing::WithParamInterface<searchcase> {};

TEST_P(SearchRuns, OnlyForPcxOrMaster) {
  open("V", GetParam().level);
  gamestate.picturesource = GetParam().source;
  plain({{0, 0}, {1, 0}});
  double t = pc::now();
  findsimilar();
  EXPECT_EQ(home(1, 0), GetParam().searched ? 0 : 1);
  EXPECT_EQ(pc::now() - t >= 400.0, GetParam().searched);  // the pair flashed
  for (int r = 0; r < gridrows; r++)
    for (int c = 0; c < gridcols; c++) EXPECT_EQ(squares[c][r].piece, squares[c][r].home);
  auto t2 = drawn();
  ASSERT_FALSE(t2.empty());
  EXPECT_EQ(t2[0], "Checking for similar squares");
}

INSTANTIATE_TEST_SUITE_P(Levels, SearchRuns,
                         ::testing::Values(searchcase{1, 0, false}, searchcase{1, 1, false},
                                           searchcase{1, 2, false}, searchcase{1, 3, false},
                                           searchcase{1, 4, true}, searchcase{0, 0, true},
                                           searchcase{0, 2, true}, searchcase{0, 4, true}));

// The search follows the level table: a level added with its look-alikes
// merged searches GRF pictures too, on its own grid.
TEST_F(Similar, ALevelAddedToTheTableMergesAsItsRowSays) {
  support::extralevel grand;
  open("V", 5);
  ASSERT_EQ(gridcols, 10);
  gamestate.picturesource = 1;
  plain({{0, 0}, {9, 9}});
  findsimilar();
  EXPECT_EQ(home(9, 9), 0);
  EXPECT_EQ(home(5, 5), 5 * 10 + 5);
}

TEST_F(Similar, GroupsTakeTheNumberOfTheirFirstMember) {
  open("V", 4);
  plain({{2, 1}, {5, 1}, {2, 4}, {7, 6}});
  findsimilar();
  int16_t first = 1 * 9 + 2;
  EXPECT_EQ(home(2, 1), first);
  EXPECT_EQ(home(5, 1), first);
  EXPECT_EQ(home(2, 4), first);
  EXPECT_EQ(home(7, 6), first);
  EXPECT_EQ(home(3, 1), 12);  // the rest keep their own
  EXPECT_EQ(home(8, 8), 80);
}

TEST_F(Similar, OnlyTheRectangleBelowAndRightIsSearched) {
  open("V", 4);
  plain({{2, 0}, {0, 1}});
  findsimilar();
  EXPECT_EQ(home(2, 0), 2);
  EXPECT_EQ(home(0, 1), 9);  // lower and to the left: never compared

  // With (0, 0) alike to both, both take its number.
  plain({{2, 0}, {0, 1}, {0, 0}});
  findsimilar();
  EXPECT_EQ(home(2, 0), 0);
  EXPECT_EQ(home(0, 1), 0);
}

TEST_F(Similar, AlikeSquaresLeftOfTheGroupFormTheirOwn) {
  open("V", 4);
  // (1,5) and (0,7) lie left of (4,0): they make a group of their own.
  plain({{4, 0}, {4, 2}, {6, 3}, {1, 5}, {1, 8}, {0, 7}});
  findsimilar();
  EXPECT_EQ(home(4, 2), 4);
  EXPECT_EQ(home(6, 3), 4);
  EXPECT_EQ(home(1, 5), 46);
  EXPECT_EQ(home(1, 8), 46);
  EXPECT_EQ(home(0, 7), 63);
}

struct pixelcase {
  const char* what;
  int dx, dy;  // from the top left; -1 means the far edge (w-1 or h-1)
  bool alike;
};

class OnePixel : public Similar, public ::testing::WithParamInterface<pixelcase> {};

TEST_P(OnePixel, DecidesWhetherTwoPlainSquaresAreAlike) {
  open("V", 4);
  plain({{3, 3}, {5, 6}});
  const squaretype& q = squares[5][6];
  int dx = GetParam().dx < 0 ? squarewidth - 1 : GetParam().dx;
  int dy = GetParam().dy < 0 ? squareheight - 1 : GetParam().dy;
  putpixel(q.left + dx, q.top + dy, 12);
  EXPECT_EQ(squaresalike(3, 3, 5, 6), GetParam().alike ? 1 : 0) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, OnePixel,
    ::testing::Values(pixelcase{"none", 10, 10, false}, pixelcase{"top left", 0, 0, true},
                      pixelcase{"top row", 20, 0, true}, pixelcase{"left column", 0, 20, true},
                      pixelcase{"top right", -1, 0, false}, pixelcase{"bottom right", -1, -1, false},
                      pixelcase{"bottom left", 0, -1, false},
                      pixelcase{"inside", 1, 1, false}, pixelcase{"right column", -1, 17, false},
                      pixelcase{"bottom row", 30, -1, false}));

TEST_F(Similar, PlainAlikeSquaresMatchAndFlashBoth) {
  open("V", 4);
  plain({{3, 3}, {5, 6}});
  auto before = page(0);
  double t = pc::now();
  EXPECT_EQ(squaresalike(3, 3, 5, 6), 1);
  EXPECT_GE(pc::now() - t, 400.0);
  EXPECT_EQ(page(0), before);
  t = pc::now();
  EXPECT_EQ(squaresalike(3, 3, 4, 4), 0);
  EXPECT_EQ(pc::now(), t);  // no flash for a pair that differs
}

}  // namespace

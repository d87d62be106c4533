// The status line in both widths, the test for a whole picture with its
// banner and tune, and the view of the solved picture on one page and two.
#include "fixture.h"
#include "support/planner.h"

#include "platform/clock.h"

namespace {

// Each row gives the stored values and the exact text expected from them, padding included, so a
// change in spacing fails as surely as a wrong number.
struct statuscase {
  const char* letter;
  int16_t score, swaps, views;
  uint8_t level;
  const char* line;
};

class StatusLine : public BoardTest, public ::testing::WithParamInterface<statuscase> {};

// The score is checked in the game state as well as in the text: with -20 stored, the line shows 0
// and the field itself must no longer be negative.
TEST_P(StatusLine, ShowsScoreLevelExchangesAndViews) {
  const statuscase& k = GetParam();
  open(k.letter, k.level);
  gamestate.score = k.score;
  gamestate.swaps = k.swaps;
  gamestate.views = k.views;
  showstatus();
  auto t = drawn();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], k.line);
  EXPECT_GE(gamestate.score, 0);
  // Dark on light in the band; white drawing on black fill afterwards.
  EXPECT_EQ(getpixel(1, screeninfo.maxy - 1), screeninfo.maxcolour);
  // Later drawing relies on these settings, so showstatus has to leave white and a solid black
  // fill behind, not the colours of its own band.
  EXPECT_EQ(getcolor(), screeninfo.maxcolour);
  fillsettingstype fill{};
  getfillsettings(&fill);
  EXPECT_EQ(fill.pattern, SOLID_FILL);
  EXPECT_EQ(fill.color, 0);
}

// The stored level counts from 0 and shows one higher. Stored swaps count selections, two to an
// exchange and rounded up: 3 shows as 2, 7 as 4, and -1 as 0. Views show a star for each of three
// not yet used, so 1 gives two stars; from 3 on the number itself appears.
INSTANTIATE_TEST_SUITE_P(
    Lines, StatusLine,
    ::testing::Values(
        statuscase{"V", 1000, 0, 0, 1, "     SCORE =1000       LEVEL = 2      SWAPS =  0      VIEWS =***     "},
        statuscase{"V", 990, 1, 1, 4, "     SCORE = 990       LEVEL = 5      SWAPS =  1      VIEWS = **     "},
        statuscase{"V", 990, 2, 2, 0, "     SCORE = 990       LEVEL = 1      SWAPS =  1      VIEWS =  *     "},
        statuscase{"V", 980, 3, 3, 2, "     SCORE = 980       LEVEL = 3      SWAPS =  2      VIEWS =  3     "},
        statuscase{"V", -20, 7, 999, 3, "     SCORE =   0       LEVEL = 4      SWAPS =  4      VIEWS =999     "},
        statuscase{"C", 1000, 0, 0, 1, "SCORE=1000,LEV= 2,SWAPS=  0,VIEWS=***"},
        statuscase{"C", 5, -1, 12, 4, "SCORE=   5,LEV= 5,SWAPS=  0,VIEWS= 12"}));

class Solved : public BoardTest {
 protected:
  void begin(bool mouse = false) {
    open("V", 2, mouse);
    drawdistinct();
    positions();
    showstatus();  // leaves the fill the banner is cleared with
  }
};

// Swaps go from 0 to 1 though checksolved finds the board unsolved, so each call adds one and
// callers should make it once per selection.
TEST_F(Solved, CountsEverySelectionAndFindsAnUnsolvedBoard) {
  begin();
  exchangesquares(0, 5, 5, 4, 5);
  EXPECT_EQ(checksolved(), 0);
  EXPECT_EQ(gamestate.swaps, 1);
  EXPECT_EQ(gamestate.puzzleover, 0);
}

TEST_F(Solved, WholeBoardShowsTheBannerAndPlaysTheTune) {
  begin();
  gamestate.score = 970;
  pc::keypush(0x1E61);  // typed before: it cuts the tune after its first part
  EXPECT_EQ(checksolved(), 1);
  EXPECT_EQ(gamestate.puzzleover, 1);
  // Level 2 is announced as 3, and the score is padded to four places, hence the two spaces before
  // 970.
  EXPECT_NE(transcript().find("text 319 0 2 \"LEVEL 3, SCORE  970\""), std::string::npos);
  EXPECT_GT(speakerons(), 0);
  EXPECT_FALSE(pc::keywaiting());
  // Back to size 1; the band behind the banner cleared in black.
  EXPECT_EQ(textheight("H"), 8);
  // Row 19 is black and row 21 still holds picture, so the cleared band must end between them.
  EXPECT_EQ(getpixel(2, 19), 0u);
  EXPECT_NE(getpixel(2, 21), 0u);
}

// The first run sets the yardstick, as its key comes only after 3000 ms. The runs with a key or a
// button at the start must then take less than half that time. The board is torn down and opened
// again for each, since a solved one has already ended its puzzle.
TEST_F(Solved, TuneIsCutShortByAKeyOrAButton) {
  begin();
  double t = pc::now();
  pc::testscript("wait 3000\nkey a\n");
  checksolved();
  double whole = pc::now() - t;
  for (bool mouse : {false, true}) {
    TearDown();
    begin(mouse);
    pc::testscript(mouse ? "mouse 4 10 10\n" : "key a\n");
    t = pc::now();
    checksolved();
    EXPECT_LT(pc::now() - t, whole / 2) << mouse;
    EXPECT_FALSE(pc::keywaiting());
  }
}

TEST_F(Solved, NoTuneWithSoundOff) {
  begin();
  gamestate.soundon = 0;
  double t = pc::now();
  EXPECT_EQ(checksolved(), 1);
  EXPECT_EQ(speakerons(), 0);
  EXPECT_LT(pc::now() - t, 5.0);  // the banner, then straight on
}

// The view of the solved picture.
class View : public BoardTest {
 protected:
  // The solved picture is kept before the muddle, and the piece numbers after it. The muddle is
  // worked out from column and row, so it is the same on every run, and the remainders keep it on
  // the grid: on 4 x 4, square (1,0) is exchanged with (3,1).
  void begin(const char* letter, uint8_t level) {
    open(letter, level);
    drawdistinct();
    positions();
    if (screeninfo.secondpage == 1) {
      setactivepage(1);
      for (int16_t r = 0; r < gridrows; r++)
        for (int16_t c = 0; c < gridcols; c++) exchangesquares(1, c, r, c, r);
      setactivepage(0);
    }
    solved = board();
    // A fixed muddle of the board.
    for (int16_t r = 0; r < gridrows; r++)
      for (int16_t c = 0; c < gridcols; c++)
        exchangesquares(0, c, r, static_cast<int16_t>((c * 3 + r) % gridcols), static_cast<int16_t>((r * 2 + 1) % gridrows));
    // Numbers are added row by row without clearing the list first, so a test that calls begin
    // twice must empty pieces in between.
    for (int16_t r = 0; r < gridrows; r++)
      for (int16_t c = 0; c < gridcols; c++) pieces.push_back(squares[c][r].piece);
  }
  // Reads in the same row by row order as begin, so the result can be compared directly with
  // pieces.
  std::vector<int16_t> piecesnow() {
    std::vector<int16_t> out;
    for (int16_t r = 0; r < gridrows; r++)
      for (int16_t c = 0; c < gridcols; c++) out.push_back(squares[c][r].piece);
    return out;
  }
  // One colour number per pixel, row after row, taken while every square was still at home.
  std::vector<uint8_t> solved;
  std::vector<int16_t> pieces;
};

TEST_F(View, OnePageUnscramblesInViewAndScramblesBack) {
  begin("P", 2);
  gamestate.selectcol = 2;
  gamestate.selectrow = 3;
  gamestate.selected = 1;
  markselection();
  // Taken after markselection, so the comparison at the end demands the cross as well as the
  // muddled squares.
  auto before = board();
  auto page1 = page(1);
  pc::testscript("wait 5\nshot " + (dir / "during.png").string() + "\nkey a\nkey b\n");
  viewpicture();
  EXPECT_EQ(board(), before);  // the cross is back, the board as it was
  EXPECT_EQ(piecesnow(), pieces);
  EXPECT_EQ(page(1), page1);  // never touched
  EXPECT_FALSE(pc::keywaiting());  // the key that ended the view is dropped
  EXPECT_EQ(gamestate.selected, 1);
  auto t = drawn();
  ASSERT_GE(t.size(), 4u);
  // The order matters: the pieces are put home before the prompt and muddled again after the key,
  // and only then is the status line drawn. It shows two stars because this was the first view.
  EXPECT_EQ(t[0], "Unscrambling ...");
  EXPECT_EQ(t[1], "Press any key/button to start");
  EXPECT_EQ(t[2], "Wait, Scrambling ...");
  EXPECT_NE(t[3].find("VIEWS = **"), std::string::npos);
}

TEST_F(View, TwoPagesShowPageOneAndLeavePageZeroAlone) {
  begin("V", 2);
  auto before = page(0);
  pc::testscript("wait 5\nkey a\n");
  viewpicture();
  EXPECT_EQ(pc::screen().visual, 0);
  EXPECT_EQ(pc::screen().active, 0);
  // Page 0 changes only in its message band (the status line).
  auto now = page(0);
  // The number of pixels above the message band: its top row times the width, as the page is
  // stored row after row.
  int band = (screeninfo.maxy - screeninfo.charheight - 4) * width();
  EXPECT_TRUE(std::equal(now.begin(), now.begin() + band, before.begin()));
  EXPECT_EQ(piecesnow(), pieces);
}

TEST_F(View, ShowsTheSolvedBoardWhileWaiting) {
  // Both ways of viewing must look the same to the player: V has a second page to show, while P
  // has to rearrange its only one. Each pass closes its own board, so TearDown runs once more
  // after the last and must bear that.
  for (const char* letter : {"V", "P"}) {
    SCOPED_TRACE(letter);
    begin(letter, 1);
    // A shot of the visible page while the view waits for its key.
    pc::testscript("wait 5\nshot " + (dir / "v.png").string() + "\nkey a\n");
    viewpicture();
    std::vector<uint8_t> rgb = support::pngrgb(dir / "v.png");
    ASSERT_EQ(rgb.size(), 640u * 350u * 3u);
    // Only the grid is compared; the strips right of it and below it are left out.
    int w = gridcols * squarewidth, rows = gridrows * squareheight;
    int mismatches = 0;
    for (int y = 0; y < rows; y++) {
      for (int x = 0; x < w; x++) {
        uint32_t want = pc::colourrgb(solved[static_cast<size_t>(y) * 640 + x]);
        const uint8_t* got = &rgb[(static_cast<size_t>(y) * 640 + x) * 3];
        // The three bytes of the shot are packed with red highest, to match colourrgb: 0x12, 0x34,
        // 0x56 become 0x123456.
        mismatches += ((uint32_t(got[0]) << 16) | (uint32_t(got[1]) << 8) | got[2]) != want;
      }
    }
    EXPECT_EQ(mismatches, 0);
    pieces.clear();
    TearDown();
  }
}

struct countcase {
  uint8_t level;
  int16_t viewsbefore, viewsafter;
  int16_t scoreafter;
};

class ViewCount : public View, public ::testing::WithParamInterface<countcase> {};

// The score starts at 1000, so 990 means one charge of ten. The key comes after 5 ms, yet the view
// must still last at least 700 ms.
TEST_P(ViewCount, CountsAndChargesByLevel) {
  begin("V", GetParam().level);
  gamestate.views = GetParam().viewsbefore;
  pc::testscript("wait 5\nkey a\n");
  double t = pc::now();
  viewpicture();
  EXPECT_EQ(gamestate.views, GetParam().viewsafter);
  EXPECT_EQ(gamestate.score, GetParam().scoreafter);
  EXPECT_GE(pc::now() - t, 700.0);
}

// Level 0 leaves the count at 0. On the others the first three views are free and the fourth costs
// ten: 2 before gives no charge, 3 before gives 990. The count stops at 999, but a view there is
// still charged.
INSTANTIATE_TEST_SUITE_P(Levels, ViewCount,
                         ::testing::Values(countcase{0, 0, 0, 1000}, countcase{1, 0, 1, 1000},
                                           countcase{1, 2, 3, 1000}, countcase{1, 3, 4, 990},
                                           countcase{4, 998, 999, 990}, countcase{2, 999, 999, 990}));

// The four painted squares share the number of the first, 1 * 9 + 1 = 10, so a piece number no
// longer names a single square. Scrambling back must still restore both the numbers and the
// picture.
TEST_F(View, OnePageWithLookAlikesPutsEveryPieceNumberBack) {
  open("P", 4);
  drawdistinct();
  positions();
  setfillstyle(SOLID_FILL, 3);
  for (auto [c, r] : {std::pair{1, 1}, std::pair{4, 4}, std::pair{7, 7}, std::pair{8, 2}}) {
    const squaretype& s = squares[c][r];
    bar(s.left, s.top, s.right, s.bottom);
  }
  findsimilar();
  for (int16_t r = 0; r < gridrows; r++)
    for (int16_t c = 0; c < gridcols; c++)
      exchangesquares(0, c, r, static_cast<int16_t>((c + 4) % 9), static_cast<int16_t>((r * 5 + 2) % 9));
  auto before = board();
  std::vector<int16_t> piecesbefore;
  for (int16_t r = 0; r < 9; r++)
    for (int16_t c = 0; c < 9; c++) piecesbefore.push_back(squares[c][r].piece);
  pc::testscript("wait 5\nkey a\n");
  viewpicture();
  std::vector<int16_t> after;
  for (int16_t r = 0; r < 9; r++)
    for (int16_t c = 0; c < 9; c++) {
      after.push_back(squares[c][r].piece);
      // The view keeps the muddled order in saved. The index follows the order of the list: column
      // 2, row 1 is entry 11.
      EXPECT_EQ(squares[c][r].saved, piecesbefore[r * 9 + c]);
    }
  EXPECT_EQ(after, piecesbefore);
  EXPECT_EQ(board(), before);
}

// On level 1 a view would raise the count to 1, so 0 with nothing drawn shows that viewpicture
// returns before it counts or writes.
TEST_F(BoardTest, ViewWithoutBuffersDoesNothing) {
  open("V", 1);
  releaseimages();
  gamestate.views = 0;
  viewpicture();
  EXPECT_EQ(gamestate.views, 0);
  EXPECT_TRUE(drawn().empty());
}

}  // namespace

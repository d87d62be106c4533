// Pixels, lines, rectangles, bars and images, checked pixel by pixel.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gfxtest.h"

namespace {

using gfxtest::draw;
using gfxtest::pixels;
using Rows = std::vector<std::string>;

// Draws small shapes and images and compares the result with rows of text, one hexadecimal digit
// per pixel, so colour 10 reads as a. The pixels helper reads such rows from the screen, both
// corners included, and draw puts them there. Drawing settings carry over from one call to the
// next within a test, and cleardevice wipes pixels but keeps the colour. Image tests size their
// own buffer with imagesize before getimage fills it.
class Draw : public gfxtest::Graphics {};

TEST_F(Draw, PixelsClipAndReadBackExactly) {
  // These four points lie just off each edge and must be dropped. Without the check on x, (640,0)
  // would land at (0,1) in a page stored row after row, which is why row 1 is read in full below.
  putpixel(-1, 0, 5);
  putpixel(0, -1, 5);
  putpixel(640, 0, 5);
  putpixel(0, 350, 5);
  putpixel(639, 349, 12);
  // 16 + 7 is 23, and its low four bits are 7.
  putpixel(0, 0, 16 + 7);  // only the mode's colour bits are stored
  EXPECT_EQ(getpixel(639, 349), 12u);
  EXPECT_EQ(getpixel(0, 0), 7u);
  EXPECT_EQ(getpixel(-1, 0), 0u);
  EXPECT_EQ(getpixel(640, 349), 0u);
  EXPECT_EQ(getpixel(5, 100000), 0u);
  EXPECT_EQ(pixels(0, 0, 639, 349)[1], std::string(640, '0'));
}

struct LineCase {
  const char* name;
  int style;
  // Only the USERBIT_LINE case gives a pattern; the others pass 0 and rely on their style.
  unsigned pattern;
  int x1, y1, x2, y2;
  Rows expected;  // pixels (0,0)-(19,2)
};

TEST_F(Draw, LinesFollowTheirStyleFromTheFirstPoint) {
  // The dashed style is five pixels on and three off, counted from the first point given. Drawn
  // from 19 down to 0 it sets 19 to 15, skips 14 to 12 and sets 11 to 7, the mirror image of the
  // forward line. The user pattern 0x8001 repeats after 16 pixels, so 0, 15 and 16 are set. The
  // shallow line rounds to the nearest row: 2 * 4 / 19 stays on row 0, 2 * 5 / 19 goes to row 1.
  const LineCase cases[] = {
      {"solid", SOLID_LINE, 0, 0, 1, 19, 1,
       {"00000000000000000000", "aaaaaaaaaaaaaaaaaaaa", "00000000000000000000"}},
      {"dashed", DASHED_LINE, 0, 0, 1, 19, 1,
       {"00000000000000000000", "aaaaa000aaaaa000aaaa", "00000000000000000000"}},
      {"dashed backwards", DASHED_LINE, 0, 19, 1, 0, 1,
       {"00000000000000000000", "aaaa000aaaaa000aaaaa", "00000000000000000000"}},
      {"dotted", DOTTED_LINE, 0, 0, 0, 19, 0,
       {"aa00aa00aa00aa00aa00", "00000000000000000000", "00000000000000000000"}},
      {"user", USERBIT_LINE, 0x8001, 0, 2, 19, 2,
       {"00000000000000000000", "00000000000000000000", "a00000000000000aa000"}},
      {"diagonal dashed", DASHED_LINE, 0, 0, 0, 2, 2,
       {"a0000000000000000000", "0a000000000000000000", "00a00000000000000000"}},
      {"shallow", SOLID_LINE, 0, 0, 0, 19, 2,
       {"aaaaa000000000000000", "00000aaaaaaaaaa00000", "000000000000000aaaaa"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    cleardevice();
    setcolor(10);
    setlinestyle(c.style, c.pattern, NORM_WIDTH);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(pixels(0, 0, 19, 2), c.expected);
  }
}

TEST_F(Draw, VerticalDashedLineAndThickLine) {
  setcolor(1);
  setlinestyle(DASHED_LINE, 0, NORM_WIDTH);
  // Ten pixels down: rows 0 to 4 set, 5 to 7 clear, 8 and 9 set again.
  line(0, 0, 0, 9);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  // Thickness adds a row above and below, rows 0 to 2, but no length: the line still ends at
  // columns 3 and 6.
  line(3, 1, 6, 1);
  EXPECT_EQ(pixels(0, 0, 7, 9), (Rows{"10011110", "10011110", "10011110", "10000000",
                                      "10000000", "00000000", "00000000", "00000000",
                                      "10000000", "10000000"}));
}

TEST_F(Draw, LinesClipAtTheScreenEdges) {
  setcolor(15);
  line(-5, 0, 5, 0);
  line(635, 349, 700, 349);
  EXPECT_EQ(pixels(0, 0, 6, 0)[0], "ffffff0");
  EXPECT_EQ(pixels(633, 349, 639, 349)[0], "00fffff");
}

// Solid lines along a row or a column take a shorter way than the steps of
// other lines; they must cover exactly the pixels the steps would: every
// point between the ends, a thick line one more on each side across it,
// clipped at the edges.
TEST_F(Draw, SolidRowAndColumnLinesCoverTheirPixelsExactly) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // Covers both directions, lines crossing one or two edges, a single point, and lines wholly off
  // the screen, which must leave the page blank.
  const Case cases[] = {{5, 7, 30, 7},     {30, 7, 5, 7},   {-9, 0, 700, 0},    {3, 349, -3, 349},
                        {12, 4, 12, 40},    {12, 40, 12, 4}, {0, -20, 0, 400},   {639, 300, 639, 360},
                        {8, 8, 8, 8},       {700, 5, 800, 5}, {-5, -5, -5, 20},  {320, 175, 639, 175}};
  for (bool thick : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " thick " << thick);
      cleardevice();
      setcolor(9);
      setlinestyle(SOLID_LINE, 0, thick ? THICK_WIDTH : NORM_WIDTH);
      line(c.x1, c.y1, c.x2, c.y2);
      std::vector<uint8_t> expected(640 * 350, 0);
      const int w = thick ? 1 : 0;
      // A single point counts as a row, so the thick one at (8,8) covers (8,7) to (8,9).
      const bool alongrow = c.y1 == c.y2;
      // One of the two loops over a and b runs just once, as the line has no extent that way; d
      // then spreads the line across its direction. At column 639 a thick line would cover 638 to
      // 640, and 640 is dropped.
      for (int a = std::min(c.x1, c.x2); a <= std::max(c.x1, c.x2); ++a)
        for (int b = std::min(c.y1, c.y2); b <= std::max(c.y1, c.y2); ++b)
          for (int d = -w; d <= w; ++d) {
            int x = alongrow ? a : a + d, y = alongrow ? b + d : b;
            if (x >= 0 && y >= 0 && x < 640 && y < 350) expected[y * 640 + x] = 9;
          }
      // The whole page is compared, so a stray pixel anywhere fails too.
      ASSERT_TRUE(pc::screen().pages[0] == expected);
    }
  }
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

TEST_F(Draw, RectangleIsFourLinesIncludingBothCorners) {
  setcolor(2);
  rectangle(1, 1, 5, 4);
  EXPECT_EQ(pixels(0, 0, 6, 5),
            (Rows{"0000000", "0222220", "0200020", "0200020", "0222220", "0000000"}));
  cleardevice();
  rectangle(5, 4, 1, 1);  // corners given the other way round
  EXPECT_EQ(pixels(0, 0, 6, 5),
            (Rows{"0000000", "0222220", "0200020", "0200020", "0222220", "0000000"}));
}

TEST_F(Draw, BarsFillWithTheFillSettingsAndNoOutline) {
  // A 9 in the rows below would betray an outline drawn in the line colour.
  setcolor(9);
  setfillstyle(SOLID_FILL, 3);
  bar(1, 1, 3, 2);
  EXPECT_EQ(pixels(0, 0, 4, 3), (Rows{"00000", "03330", "03330", "00000"}));
  setfillstyle(EMPTY_FILL, 3);
  bar(2, 1, 2, 2);  // empty fill clears to colour 0
  EXPECT_EQ(pixels(0, 0, 4, 3), (Rows{"00000", "03030", "03030", "00000"}));

  // Patterns sit on the screen's 8x8 grid, wherever the bar starts.
  const char checker[8] = {'\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55'};
  setfillpattern(checker, 4);
  // The highest bit is the leftmost column of each 8 x 8 cell. On row 1 the byte 0x55 sets the odd
  // columns 9, 11 and 13; on row 2, 0xAA sets 10 and 12.
  bar(9, 1, 13, 3);
  EXPECT_EQ(pixels(8, 0, 14, 3), (Rows{"0000000", "0404040", "0040400", "0404040"}));
  fillsettingstype fill;
  getfillsettings(&fill);
  EXPECT_EQ(fill.pattern, USER_FILL);
  EXPECT_EQ(fill.color, 4);
  // Restoring saved settings brings the user pattern back.
  setfillstyle(SOLID_FILL, 1);
  setfillstyle(fill.pattern, fill.color);
  // Row 0 of the pattern is 0xAA, so column 16 is set and 17 is clear; a solid fill would set
  // both.
  bar(16, 0, 17, 0);
  EXPECT_EQ(pixels(16, 0, 17, 0)[0], "40");
}

TEST_F(Draw, BarsClipAndAcceptSwappedCorners) {
  setfillstyle(SOLID_FILL, 6);
  bar(637, 348, 700, 400);
  // The first corner is the lower right one here; after swapping and clipping, columns and rows 0
  // to 2 remain.
  bar(2, 2, -10, -10);
  EXPECT_EQ(pixels(636, 347, 639, 349), (Rows{"0000", "0666", "0666"}));
  EXPECT_EQ(pixels(0, 0, 3, 3), (Rows{"6660", "6660", "6660", "0000"}));
}

TEST_F(Draw, ClearDeviceClearsOnlyTheActivePage) {
  setfillstyle(SOLID_FILL, 5);
  bar(0, 0, 639, 349);
  setactivepage(1);
  bar(0, 0, 639, 349);
  setactivepage(0);
  cleardevice();
  EXPECT_EQ(pixels(0, 0, 639, 349)[200], std::string(640, '0'));
  // Page 0 has just been cleared, so a 5 read now can only come from page 1.
  setactivepage(1);
  EXPECT_EQ(getpixel(320, 200), 5u);
}

// A small multi-coloured picture to copy around.
const Rows sample = {"0123", "4567", "89ab", "cdef"};

TEST_F(Draw, ImagesCopyAndCombine) {
  struct OpCase {
    int op;
    Rows expected;
  };
  // Each sample pixel meets a screen of colour 5. For the first row 0123, XOR gives 5476, OR gives
  // 5577 and AND gives 0101. COPY and NOT ignore the screen, and NOT turns 0123 into fedc.
  const OpCase cases[] = {
      {COPY_PUT, {"0123", "4567", "89ab", "cdef"}},
      {XOR_PUT, {"5476", "1032", "dcfe", "98ba"}},
      {OR_PUT, {"5577", "5577", "ddff", "ddff"}},
      {AND_PUT, {"0101", "4545", "0101", "4545"}},
      {NOT_PUT, {"fedc", "ba98", "7654", "3210"}},
  };
  draw(0, 0, sample);
  std::vector<uint8_t> image(imagesize(0, 0, 3, 3));
  getimage(0, 0, 3, 3, image.data());
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.op);
    setfillstyle(SOLID_FILL, 5);
    // Repainted for each case, because XOR, OR and AND depend on what the previous put left there.
    bar(10, 10, 13, 13);
    putimage(10, 10, image.data(), c.op);
    EXPECT_EQ(pixels(10, 10, 13, 13), c.expected);
    EXPECT_EQ(pixels(9, 9, 14, 9)[0], "000000") << "nothing outside";
    EXPECT_EQ(pixels(14, 10, 14, 13), (Rows{"0", "0", "0", "0"}));
  }
}

TEST_F(Draw, XorTwiceRestoresAndNotInverts) {
  // A random screen region, a random image, two XOR puts.
  std::srand(7);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) putpixel(x, y, std::rand() & 15);
  std::vector<uint8_t> before(imagesize(0, 0, 59, 39));
  getimage(0, 0, 59, 39, before.data());
  std::vector<uint8_t> image(imagesize(0, 0, 29, 19));
  getimage(30, 20, 59, 39, image.data());

  // The put covers (5,5) to (34,24) and so overlaps the corner it was copied from. The buffer
  // holds its own copy, so the second put still cancels the first.
  putimage(5, 5, image.data(), XOR_PUT);
  putimage(5, 5, image.data(), XOR_PUT);
  std::vector<uint8_t> after(before.size());
  getimage(0, 0, 59, 39, after.data());
  EXPECT_EQ(before, after);

  putimage(0, 0, image.data(), NOT_PUT);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(getpixel(x, y), 15u - image[4 + y * 30 + x]) << x << "," << y;
}

TEST_F(Draw, ImagesClipAtEveryEdge) {
  draw(0, 0, sample);
  std::vector<uint8_t> image(imagesize(0, 0, 3, 3));
  getimage(0, 0, 3, 3, image.data());
  cleardevice();
  // Two columns and one row fall off the screen, so the first pixel shown is the sample's 6, from
  // its second row and third column.
  putimage(-2, -1, image.data(), COPY_PUT);
  EXPECT_EQ(pixels(0, 0, 2, 3), (Rows{"670", "ab0", "ef0", "000"}));
  putimage(637, 347, image.data(), COPY_PUT);
  EXPECT_EQ(pixels(636, 346, 639, 349), (Rows{"0000", "0012", "0456", "089a"}));
  putimage(700, 10, image.data(), COPY_PUT);
  putimage(10, -20, image.data(), COPY_PUT);
  // A rectangle partly off the screen reads as colour 0 there.
  std::vector<uint8_t> edge(imagesize(636, 346, 641, 349));
  // Columns 640 and 641 do not exist, so the last two of the six columns read as 0.
  getimage(636, 346, 641, 349, edge.data());
  putimage(20, 20, edge.data(), COPY_PUT);
  EXPECT_EQ(pixels(20, 20, 25, 23), (Rows{"000000", "001200", "045600", "089a00"}));
}

TEST_F(Draw, AWholeScreenImageFitsItsSize) {
  unsigned size = imagesize(0, 0, 639, 349);
  EXPECT_GE(size, 640u * 350u);
  // Size depends on width and height, not on position; with both corners included, this is one
  // pixel.
  EXPECT_EQ(imagesize(0, 0, 0, 0), imagesize(5, 5, 5, 5));
  EXPECT_GT(imagesize(0, 0, 1, 0), imagesize(0, 0, 0, 0));
  // The marks sit in the first and last pixel of the image, so a copy cut short loses one of them.
  putpixel(639, 349, 11);
  putpixel(0, 0, 3);
  std::vector<uint8_t> image(size);
  getimage(0, 0, 639, 349, image.data());
  setactivepage(1);
  putimage(0, 0, image.data(), COPY_PUT);
  EXPECT_EQ(getpixel(639, 349), 11u);
  EXPECT_EQ(getpixel(0, 0), 3u);
}

TEST(DrawModes, NotPutStaysInsideTheColoursOfTheMode) {
  // This test has no fixture, so it installs the backend before opening a mode and closes the
  // graphics itself at the end.
  gfxtest::usebackend();
  gfxtest::open(CGA, CGAC1);
  putpixel(0, 0, 1);
  std::vector<uint8_t> image(imagesize(0, 0, 1, 0));
  getimage(0, 0, 1, 0, image.data());
  // With four colours, inverting works on two bits: 1 becomes 2 and 0 becomes 3, where 16 colours
  // would give 14 and 15.
  putimage(0, 1, image.data(), NOT_PUT);
  EXPECT_EQ(pixels(0, 1, 1, 1)[0], "23");
  closegraph();
}

}  // namespace

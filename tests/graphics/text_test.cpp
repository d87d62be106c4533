// The 8x8 font and text placement: sizes, justification, clipping, and the
// transcript line each text leaves.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "gfxtest.h"
#include "support/recording.h"
#include "platform/private/graphicsstate.h"
#include "platform/private/transcript.h"

namespace {

using gfxtest::pixels;
using Rows = std::vector<std::string>;

// Corners are inclusive. The starting values are an empty box turned inside out, so the first
// pixel found replaces all four; a blank screen leaves them as they are and matches no expected
// box.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool operator==(const Box& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// The smallest rectangle holding every pixel that is not colour 0.
Box inked() {
  // A scan of the whole screen, so anything left from an earlier drawing widens the box; clear the
  // screen before each text that is to be measured.
  Box b;
  const pc::Screen& s = pc::screen();
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (getpixel(x, y)) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// Tests that set no justification or colour count on the fixture's starting state: left and top,
// colour 15.
class Text : public gfxtest::Graphics {};

struct PlaceCase {
  int hjust, vjust, size;
  Box expected;  // of "HI" drawn at (100, 50)
};

// A cell is 8 * size dots square, so "HI" is 16 * size wide. Centred at size 2 the box starts at
// 100 - 32 / 2 = 84, and the ink, 15 dots wide and 7 high, ends at 84 + 30 - 1 = 113 and 50 + 14 -
// 1 = 63. BOTTOM_TEXT moves it up by the full cell height, not by the height of the ink: at size 4
// the top is 50 - 32 = 18.
TEST_F(Text, JustificationPlacesTheTextBox) {
  // "HI": H inks columns 0-6 and I columns 1-6 of their cells, rows 0-6.
  const PlaceCase cases[] = {
      {LEFT_TEXT, TOP_TEXT, 1, {100, 50, 114, 56}},
      {CENTER_TEXT, TOP_TEXT, 1, {92, 50, 106, 56}},
      {RIGHT_TEXT, TOP_TEXT, 1, {84, 50, 98, 56}},
      {LEFT_TEXT, BOTTOM_TEXT, 1, {100, 42, 114, 48}},
      {CENTER_TEXT, TOP_TEXT, 2, {84, 50, 113, 63}},
      {CENTER_TEXT, TOP_TEXT, 4, {68, 50, 127, 77}},
      {RIGHT_TEXT, BOTTOM_TEXT, 4, {36, 18, 95, 45}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hjust << "/" << c.vjust << " size " << c.size);
    cleardevice();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, c.size);
    settextjustify(c.hjust, c.vjust);
    outtextxy(100, 50, "HI");
    EXPECT_EQ(inked(), c.expected);
  }
}

TEST_F(Text, SizesAreWholeDots) {
  setcolor(14);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(0, 0, "L");
  // L at size 2: every dot of the glyph is a 2x2 block.
  const uint8_t* g = pc::gfx::glyph('L');
  // Halving x and y leads back to the glyph's dot, the high bit being the leftmost: pixel (5, 3)
  // must agree with bit 0x80 >> 2 of g[1]. The gaps are checked as well as the ink.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(getpixel(x, y), (g[y / 2] & (0x80 >> (x / 2))) ? 14u : 0u) << x << "," << y;
}

TEST_F(Text, MetricsFollowSizeAndLength) {
  const int sizes[] = {1, 2, 4};
  for (int n : sizes) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, n);
    EXPECT_EQ(textheight("H"), 8 * n);
    EXPECT_EQ(textwidth("H"), 8 * n);
    EXPECT_EQ(textwidth("SCORE 1000"), 80 * n);
    EXPECT_EQ(textwidth(""), 0);
  }
}

// The dash inks only columns 1 to 6 of row 3. The rest of its cell, and the rows above and below,
// must keep the bar's colour 2, so text may not clear its background.
TEST_F(Text, OnlyTheInkIsDrawn) {
  setfillstyle(SOLID_FILL, 2);
  bar(0, 0, 20, 10);
  setcolor(5);
  outtextxy(0, 0, "-");
  EXPECT_EQ(pixels(0, 2, 8, 4), (Rows{"222222222", "255555522", "222222222"}));
}

TEST_F(Text, TextClipsAtTheEdges) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(200, 200, "W");
  // The reference lies wholly on the screen. It is kept as strings, so it outlives the
  // cleardevice() calls that follow.
  Rows whole = pixels(200, 200, 215, 215);
  cleardevice();
  outtextxy(-5, -3, "W");
  Rows clipped = pixels(0, 0, 10, 12);
  // Drawn at (-5, -3), the W shows its dot (x + 5, y + 3) at (x, y): 16 - 5 = 11 columns and 16 -
  // 3 = 13 rows remain.
  for (int y = 0; y < 13; ++y) EXPECT_EQ(clipped[y], whole[y + 3].substr(5)) << y;
  cleardevice();
  // Only the first 10 columns and rows of the first W fit; the second and third would start at x =
  // 646 and 662, past the last column, 639.
  outtextxy(630, 340, "WWW");
  Rows corner = pixels(630, 340, 639, 349);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(corner[y], whole[y].substr(0, 10)) << y;
}

TEST_F(Text, VerticalTextReadsUpwards) {
  settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  outtextxy(50, 50, "L");
  // L turned a quarter left: its foot becomes the right-hand column.
  const uint8_t* g = pc::gfx::glyph('L');
  // Glyph row gy becomes screen column 50 + gy, and glyph columns run upwards from the bottom: gx
  // 0 lands on row 57, gx 7 on row 50.
  for (int gy = 0; gy < 8; ++gy)
    for (int gx = 0; gx < 8; ++gx)
      ASSERT_EQ(getpixel(50 + gy, 50 + 7 - gx), (g[gy] & (0x80 >> gx)) ? 15u : 0u);
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
  std::set<std::string> seen;
  for (int c = 32; c <= 126; ++c) {
    const uint8_t* g = pc::gfx::glyph(static_cast<unsigned char>(c));
    // The length is given because a glyph may hold zero bytes, which would end a C string early.
    std::string rows(reinterpret_cast<const char*>(g), 8);
    EXPECT_TRUE(seen.insert(rows).second) << "glyph of '" << char(c) << "' repeats another";
    int ink = 0;
    for (int y = 0; y < 8; ++y) ink += __builtin_popcount(g[y]);
    if (c == ' ')
      EXPECT_EQ(ink, 0);
    else
      EXPECT_GT(ink, 0) << char(c);
    // Capitals and digits stand on the seventh row and keep the eighth free,
    // so that lines of text 8 pixels apart never touch.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      EXPECT_EQ(g[7], 0) << char(c);
      EXPECT_NE(g[0], 0) << char(c);
      EXPECT_NE(g[6], 0) << char(c);
    }
  }
  // A code beyond the printable range must still give eight readable rows, all blank.
  const uint8_t* none = pc::gfx::glyph(200);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(none[y], 0);
}

TEST_F(Text, EachTextLeavesATranscriptLineWithItsGivenPosition) {
  support::recording record;
  ASSERT_TRUE(record.ok());
  settextjustify(CENTER_TEXT, TOP_TEXT);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  // Centred at size 2, these 20 characters are 320 pixels wide and start at column 159, yet the
  // line must hold the 319 that was passed in. The quotes inside the text are written with a
  // backslash.
  outtextxy(319, 100, "LEVEL 3, SCORE \"990\"");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  // This x falls wholly to the left of the screen, but it must leave its line all the same.
  outtextxy(-8, 340, "x");
  std::string text = record.text();
  EXPECT_NE(text.find(" text 319 100 2 \"LEVEL 3, SCORE \\\"990\\\"\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" text -8 340 1 \"x\"\n"), std::string::npos) << text;
}

}  // namespace

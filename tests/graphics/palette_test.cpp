// Colour numbers to light: EGA palette values, the CGA palettes and
// background, two-colour modes, and what changes the visible version.
#include "gfxtest.h"

namespace {

// Follows colour numbers to the RGB values shown for them: through the changeable palette in the
// 16-colour modes, through fixed CGA sets with a free background, or to plain black and white. The
// screen's version counter stands for visible change, so tests save it before a call and compare
// afterwards. Tests on the fixture run in VGAMED; those for other modes open and close their own.
class Colours : public gfxtest::Graphics {};

using gfxtest::open;
using gfxtest::usebackend;

// Independent reading of rgbRGB: lower-case bits are the dim secondaries.
uint32_t expectedega(int v) {
  // A primary bit adds 0xAA and its secondary 0x55, so a channel is 0, 0x55, 0xAA or 0xFF. For v =
  // 20, which is 16 + 4, red gets 0xAA, green 0x55 and blue 0, giving 0xAA5500.
  const int r = ((v & 4) ? 0xAA : 0) + ((v & 32) ? 0x55 : 0);
  const int g = ((v & 2) ? 0xAA : 0) + ((v & 16) ? 0x55 : 0);
  const int b = ((v & 1) ? 0xAA : 0) + ((v & 8) ? 0x55 : 0);
  return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

TEST(Palette, EveryEgaValueGivesItsRgb) {
  for (int v = 0; v < 64; ++v) EXPECT_EQ(pc::egargb(v), expectedega(v)) << v;
  // A few the eye knows.
  EXPECT_EQ(pc::egargb(0), 0x000000u);
  EXPECT_EQ(pc::egargb(20), 0xAA5500u);  // brown
  EXPECT_EQ(pc::egargb(7), 0xAAAAAAu);
  EXPECT_EQ(pc::egargb(56), 0x555555u);
  EXPECT_EQ(pc::egargb(63), 0xFFFFFFu);
}

TEST_F(Colours, SixteenColoursFollowThePalette) {
  const uint32_t standard[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(pc::colourrgb(c), standard[c]) << c;
  EXPECT_EQ(pc::currentpalette(), std::vector<uint32_t>(standard, standard + 16));

  uint64_t v = pc::screen().version;
  setpalette(3, 36);  // red secondary + red primary
  EXPECT_EQ(pc::colourrgb(3), 0xFF0000u);
  EXPECT_GT(pc::screen().version, v);
  setpalette(3, 64 + 4);  // only six bits count
  EXPECT_EQ(pc::colourrgb(3), 0xAA0000u);

  // The background takes the standard value of the colour named.
  setpalette(6, 0);
  // Entry 6 has just been set to black, yet entry 0 must receive 20, the standard value for colour
  // 6, not the changed one. getbkcolor still reports the colour number 6, not the palette value.
  setbkcolor(6);
  EXPECT_EQ(pc::screen().palette[0], 20);
  EXPECT_EQ(getbkcolor(), 6);
  EXPECT_EQ(pc::colourrgb(0), 0xAA5500u);

  // One EGA value per colour number, replacing all 16 entries at once: colour 1 becomes 7, shown
  // as 0xAAAAAA, and colour 9 becomes 56, shown as 0x555555.
  const uint8_t grey[16] = {0, 7, 7, 7, 7, 7, 7, 7, 56, 56, 56, 56, 56, 56, 56, 63};
  pc::setegapalette(grey);
  EXPECT_EQ(pc::colourrgb(1), 0xAAAAAAu);
  EXPECT_EQ(pc::colourrgb(9), 0x555555u);
}

// Holds RGB for colours 1 to 3 only, since colour 0 is the background and can be changed.
struct CgaCase {
  int palette;
  uint32_t c1, c2, c3;
};

TEST(Palette, EveryCgaPaletteAndBackground) {
  const CgaCase cases[] = {
      {CGAC0, 0x55FF55, 0xFF5555, 0xFFFF55},
      {CGAC1, 0x55FFFF, 0xFF55FF, 0xFFFFFF},
      {CGAC2, 0x00AA00, 0xAA0000, 0xAA5500},
      {CGAC3, 0x00AAAA, 0xAA00AA, 0xAAAAAA},
  };
  const uint32_t rgbi[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (const CgaCase& c : cases) {
    SCOPED_TRACE(c.palette);
    usebackend();
    open(CGA, c.palette);
    EXPECT_EQ(pc::colourrgb(0), 0x000000u);
    EXPECT_EQ(pc::colourrgb(1), c.c1);
    EXPECT_EQ(pc::colourrgb(2), c.c2);
    EXPECT_EQ(pc::colourrgb(3), c.c3);
    // Both calls must reach the background. Since 15 - bg never equals bg, the second check cannot
    // pass on the colour left by the first: for bg = 3 they expect 0x00AAAA and then 0xFF5555.
    for (int bg = 0; bg < 16; ++bg) {
      setpalette(0, bg);
      EXPECT_EQ(pc::colourrgb(0), rgbi[bg]) << bg;
      setbkcolor(15 - bg);
      EXPECT_EQ(pc::colourrgb(0), rgbi[15 - bg]) << bg;
    }
    // Other entries of a CGA palette are fixed.
    setpalette(2, 1);
    EXPECT_EQ(pc::colourrgb(2), c.c2);
    closegraph();
  }
}

// Unlike setgraphmode, which clears the pages and resets the settings, this switch must leave
// pixels, drawing colour and background alone. The pixel keeps number 2 but now shows as 0xAA0000.
TEST(Palette, SetcgapaletteKeepsThePictureAndSettings) {
  usebackend();
  open(CGA, CGAC0);
  putpixel(5, 5, 2);
  setcolor(1);
  setpalette(0, 1);
  uint64_t v = pc::screen().version;
  pc::setcgapalette(CGAC2);
  EXPECT_GT(pc::screen().version, v);
  EXPECT_EQ(getpixel(5, 5), 2u);
  EXPECT_EQ(getcolor(), 1);
  EXPECT_EQ(pc::colourrgb(2), 0xAA0000u);
  EXPECT_EQ(pc::colourrgb(0), 0x0000AAu) << "background stays";
  closegraph();
}

// The setpalette and setbkcolor calls are there to have no effect: the palette keeps two entries,
// black and white.
TEST(Palette, TwoColourModesAreBlackAndWhite) {
  const int modes[][2] = {{CGA, CGAHI}, {MCGA, MCGAHI}, {EGAMONO, EGAMONOHI}, {HERCMONO, 0}};
  for (const auto& m : modes) {
    usebackend();
    open(m[0], m[1]);
    setpalette(1, 2);
    setbkcolor(4);
    EXPECT_EQ(pc::currentpalette(), (std::vector<uint32_t>{0x000000, 0xFFFFFF}));
    closegraph();
  }
}

// Page 1 is active while page 0 is still shown, so 0xAA0000 at the first entry proves that the
// visual page is read. The vector starts empty and is sized by the call; pixel (639, 349) is its
// last entry, 223999.
TEST_F(Colours, VisibleRgbShowsTheVisualPageInItsColours) {
  putpixel(0, 0, 4);
  putpixel(639, 349, 14);
  setactivepage(1);
  putpixel(0, 0, 1);
  std::vector<uint32_t> rgb;
  pc::visiblergb(rgb);
  ASSERT_EQ(rgb.size(), 640u * 350u);
  EXPECT_EQ(rgb[0], 0xAA0000u);
  EXPECT_EQ(rgb[640 * 350 - 1], 0xFFFF55u);
  EXPECT_EQ(rgb[1], 0u);
  setvisualpage(1);
  pc::visiblergb(rgb);
  EXPECT_EQ(rgb[0], 0x0000AAu);
}

// The same putpixel is made on both pages, so the page is what makes the difference to the
// version.
TEST_F(Colours, OnlyVisibleChangesBumpTheVersion) {
  setactivepage(1);
  uint64_t v = pc::screen().version;
  putpixel(3, 3, 3);
  bar(0, 0, 10, 10);
  EXPECT_EQ(pc::screen().version, v) << "drawing on the hidden page shows nothing";
  setactivepage(0);
  putpixel(3, 3, 3);
  EXPECT_GT(pc::screen().version, v);
}

}  // namespace

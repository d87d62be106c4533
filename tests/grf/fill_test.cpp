// Fills and palettes by colour class: solid colours and the file's palette
// with sixteen colours, patterns with two, the shade table and the CGA
// palette with four; values out of range are held to the tables.
#include "grftest.h"

namespace {

using grftest::grfparts;

// Row y & 7 and bit 0x80 >> (x & 7) decide a pixel, both taken from screen coordinates, so a
// pattern keeps its phase wherever the box stands: pixel (17, 11) looks at row 3, mask 0x40.
const uint8_t patterns[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11},
    {0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC}, {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
};

// A closed box from (16,10) to (39,20) in GRF coordinates, and one seed in it.
grfparts boxfile(int colour, int shade, int pattern) {
  // Sixteen blank columns put the left edge at 16, and 24 columns of ink end at 39. One edge, nine
  // side rows and one edge make rows 10 to 20, which holds only while starty is 10. The seed must
  // stay within columns 17 to 38 and rows 11 to 19.
  std::vector<std::string> lines;
  std::string edge(16, '.'), side(16, '.');
  edge += std::string(24, '#');
  side += "#" + std::string(22, '.') + "#";
  lines.push_back(edge);
  for (int y = 11; y < 20; y++) lines.push_back(side);
  lines.push_back(edge);
  grfparts s;
  s.starty = 10;
  s.data = grftest::rows(lines);
  s.fills.push_back(grftest::fill(24, 15, colour, shade, pattern));
  return s;
}

// Colour, shade and pattern all go into the file, though each colour class uses just one of them;
// differing values show which one was taken.
struct fillcase {
  const char* what;
  char letter;
  int colour, shade, pattern;
  int left, top, right, bottom;  // the inside of the box on that screen
  // An index into patterns, whose clear bits show as colour 0.
  int patternshown;              // -1: solid
  int colourshown;
};

class FillTest : public grftest::GrfTest, public ::testing::WithParamInterface<fillcase> {};

TEST_P(FillTest, FillsTheBoxForTheColourClass) {
  const fillcase& c = GetParam();
  open(c.letter);
  draw(boxfile(c.colour, c.shade, c.pattern));
  // Every inside pixel is compared, edge to edge, so a fill that stops short fails as surely as
  // one in the wrong colour.
  for (int y = c.top; y <= c.bottom; y++)
    for (int x = c.left; x <= c.right; x++) {
      unsigned want = static_cast<unsigned>(c.colourshown);
      if (c.patternshown >= 0 && !(patterns[c.patternshown][y & 7] & (0x80 >> (x & 7)))) want = 0;
      ASSERT_EQ(getpixel(x, y), want) << c.what << " at " << x << "," << y;
    }
  // Outside the box the paper stays.
  EXPECT_EQ(getpixel(c.right + 3, c.top), screeninfo.maxcolour) << c.what;
}

// The inside follows from halving the edges, not the inside itself: on 'C' the edges 16 and 39
// become 8 and 19, leaving columns 9 to 18, and rows 10 and 20 become 5 and 10, leaving 6 to 9.
// 'L' and 'G' halve the rows only.
const fillcase fillcases[] = {
    {"sixteen colours: the solid colour", 'V', 4, 9, 3, 17, 11, 38, 19, -1, 4},
    {"sixteen colours at 640 x 200", 'L', 12, 9, 3, 17, 6, 38, 9, -1, 12},
    {"a colour beyond 15 is held at 15", 'V', 40, 9, 3, 17, 11, 38, 19, -1, 15},
    {"two colours: the pattern in paper", 'F', 4, 9, 1, 17, 11, 38, 19, 1, 15},
    {"two colours: the checked pattern", 'F', 4, 9, 4, 17, 11, 38, 19, 4, 15},
    {"two colours at 640 x 200", 'G', 4, 9, 3, 17, 6, 38, 9, 3, 1},
    {"a pattern beyond 5 is held at 5", 'F', 4, 9, 200, 17, 11, 38, 19, 5, 15},
    {"four colours: shade 0 is colour 0", 'C', 4, 0, 3, 9, 6, 18, 9, 0, 0},
    {"four colours: shade 3 is pattern 3 in colour 1", 'C', 4, 3, 3, 9, 6, 18, 9, 3, 1},
    {"four colours: shade 7 is pattern 2 in colour 2", 'C', 4, 7, 3, 9, 6, 18, 9, 2, 2},
    {"four colours: shade 15 is pattern 5 in colour 3", 'C', 4, 15, 3, 9, 6, 18, 9, 5, 3},
    {"a shade beyond 15 is held at 15", 'C', 4, 99, 3, 9, 6, 18, 9, 5, 3},
};

// Each entry runs as a test of its own, so an ASSERT that stops one case leaves the others to run.
INSTANTIATE_TEST_SUITE_P(Grf, FillTest, ::testing::ValuesIn(fillcases));

class PaletteTest : public grftest::GrfTest {};

TEST_F(PaletteTest, SixteenColoursTakeTheFilesPalette) {
  open('V');
  grfparts s = boxfile(4, 1, 1);
  const uint8_t want[16] = {0, 9, 18, 27, 36, 45, 54, 63, 1, 2, 3, 4, 5, 6, 7, 63};
  std::copy(want, want + 16, s.palette);
  // Set after the copy, which would otherwise overwrite it with 63 and leave nothing to hold back.
  s.palette[15] = 250;  // out of range: held at 63
  // Differs from palette[0], so the check on entry 0 shows that the palette's 0 wins over this 5.
  s.background = 5;     // entry 0 follows it in the file
  draw(s);
  for (int i = 0; i < 16; i++) EXPECT_EQ(pc::screen().palette[i], want[i]) << "entry " << i;
}

TEST_F(PaletteTest, TheEga64ModeKeepsItsOwnPalette) {
  open('L');
  grfparts s = boxfile(4, 1, 1);
  // A reversed ramp, so that a palette taken from the file by mistake would show.
  for (int i = 0; i < 16; i++) s.palette[i] = static_cast<uint8_t>(63 - i);
  draw(s);
  for (int i = 0; i < 16; i++) EXPECT_EQ(pc::screen().palette[i], support::egadefault[i]) << "entry " << i;
}

TEST_F(PaletteTest, TwoColoursLeaveThePaletteAlone) {
  open('F');
  uint8_t before[16];
  // Copied after open(), so the comparison covers what draw() does and not what opening the screen
  // sets.
  std::copy(pc::screen().palette, pc::screen().palette + 16, before);
  grfparts s = boxfile(4, 1, 1);
  for (int i = 0; i < 16; i++) s.palette[i] = static_cast<uint8_t>(63 - i);
  draw(s);
  for (int i = 0; i < 16; i++) EXPECT_EQ(pc::screen().palette[i], before[i]) << "entry " << i;
}

TEST_F(PaletteTest, FourColoursTakeTheCgaPaletteAndBackground) {
  struct cgacase {
    int palette, background, wantpalette, wantbackground;
  };
  // The last case is out of range on both counts: palette 7 is held at 3 and background 40 at 15.
  const cgacase cases[] = {{0, 1, 0, 1}, {1, 9, 1, 9}, {2, 0, 2, 0}, {3, 14, 3, 14}, {7, 40, 3, 15}};
  for (const cgacase& c : cases) {
    open('C');
    grfparts s = boxfile(4, 7, 1);
    s.cgapalette = static_cast<uint8_t>(c.palette);
    s.cgabackground = static_cast<uint8_t>(c.background);
    draw(s);
    EXPECT_EQ(pc::screen().cgapalette, c.wantpalette) << "palette " << c.palette;
    EXPECT_EQ(pc::screen().cgabackground, c.wantbackground) << "palette " << c.palette;
    // On CGA the graphics mode selects the palette, so the mode number must follow the file's
    // palette.
    EXPECT_EQ(getgraphmode(), c.wantpalette);
    // The picture is drawn after the mode was set again, not wiped by it.
    EXPECT_EQ(getpixel(12, 7), 2u);
    // Each round opens the screen afresh, so no palette or background carries over to the next
    // case.
    closegraph();
  }
}

}  // namespace

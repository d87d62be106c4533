// The outline stream: runs, all-paper values, rows and their limits, the
// end of a short file, and plotting on scaled screens.
#include "grftest.h"

namespace {

using grftest::grfparts;

// A pixel of the screen as drawn, after any scaling, and not a position in the picture.
struct point {
  int x, y;
};

// One outline stream and the pixels it must leave. The start and limits are in unscaled picture
// coordinates, while the expected points are screen pixels: on 'C' a start of 16, 10 shows at 8,
// 5.
struct streamcase {
  const char* what;
  char letter;
  // Both limits are exclusive: with right at 15 the last column drawn is 14, and with bottom at 30
  // the last row is 29.
  int16_t firstx, starty, right, bottom;
  // A byte of 0xC0 or more holds a run count in its low six bits and the next byte is the value;
  // in a value, clear bits are ink. So 0xC3, 0x00 at x 16 inks 3 x 8 columns, 16 to 39.
  std::vector<uint8_t> data;
  // May differ from the size of data: 1 with two bytes stops early, 20 with one byte runs past the
  // end.
  int datalength;  // -1: all of data
  // Samples, not the full picture; an empty list checks nothing.
  std::vector<point> ink, paper;
};

class StreamTest : public grftest::GrfTest, public ::testing::WithParamInterface<streamcase> {};

TEST_P(StreamTest, DrawsInkWhereTheStreamSays) {
  const streamcase& c = GetParam();
  open(c.letter);
  grfparts s;
  s.firstx = c.firstx;
  s.starty = c.starty;
  s.right = c.right;
  s.bottom = c.bottom;
  s.data = c.data;
  s.datalength = c.datalength;
  draw(s);
  // The case's text goes into the message because the generated test name carries only an index.
  for (const point& p : c.ink) EXPECT_TRUE(ink(p.x, p.y)) << c.what << ": ink expected at " << p.x << "," << p.y;
  for (const point& p : c.paper)
    EXPECT_FALSE(ink(p.x, p.y)) << c.what << ": paper expected at " << p.x << "," << p.y;
}

// Rows that restart at the left are sampled from column 1, since the frame inks column 0 anyway.
// In the cut-off run, 0xC5, 0x00 covers 40 columns but only 0 to 14 are drawn; 0xBF then has one
// clear bit, second from the left, which lands on column 1 of the next row.
const streamcase streamcases[] = {
    {"a single value, most significant bit leftmost", 'V', 16, 10, 639, 337, {0x0F}, -1,
     {{16, 10}, {19, 10}}, {{20, 10}, {23, 10}, {16, 11}}},
    {"a run repeats its value", 'V', 16, 10, 639, 337, {0xC3, 0x00}, -1, {{16, 10}, {39, 10}}, {{40, 10}}},
    {"a run of count 0 takes its value and draws nothing", 'V', 16, 10, 639, 337, {0xC0, 0x00, 0x7F}, -1,
     {{16, 10}}, {{17, 10}, {24, 10}}},
    {"an all-paper value moves eight columns", 'V', 16, 10, 639, 337, {0xC1, 0xFF, 0x7F}, -1, {{24, 10}},
     {{16, 10}, {23, 10}, {25, 10}}},
    {"a run of all-paper values moves eight columns each", 'V', 16, 10, 639, 337, {0xC2, 0xFF, 0x7F}, -1,
     {{32, 10}}, {{31, 10}, {33, 10}}},
    {"a value of 0xC0 or more comes as a run of one", 'V', 16, 10, 639, 337, {0xC1, 0xC3}, -1,
     {{18, 10}, {21, 10}}, {{16, 10}, {17, 10}, {22, 10}, {23, 10}}},
    {"a row ends past the right limit; the limit column is never drawn", 'V', 0, 20, 15, 337,
     {0x00, 0x00, 0x00}, -1, {{1, 20}, {14, 20}, {1, 21}, {7, 21}}, {{15, 20}, {8, 21}, {16, 20}}},
    {"a run past the right limit loses the rest of its columns", 'V', 0, 20, 15, 337,
     {0xC5, 0x00, 0xBF}, -1, {{14, 20}, {1, 21}}, {{15, 20}, {16, 20}, {39, 20}, {2, 21}}},
    {"only the first row starts at the first-row x", 'V', 100, 30, 127, 337,
     {0x00, 0x00, 0x00, 0x00, 0xBF}, -1, {{100, 30}, {126, 30}, {1, 31}}, {{99, 30}, {127, 30}, {2, 31}}},
    {"rows at the bottom limit are not drawn", 'V', 0, 29, 15, 30, {0x00, 0x00, 0x00, 0x00}, -1,
     {{1, 29}, {14, 29}}, {{1, 30}, {14, 30}}},
    {"a bottom limit beyond the picture area becomes 337", 'G', 0, 250, 15, 200, {0x00, 0x00}, -1,
     {{5, 125}}, {}},
    {"a bottom limit within the picture area stays", 'G', 0, 120, 15, 120, {0x00, 0x00}, -1, {},
     {{5, 60}}},
    {"the data length stops the stream", 'V', 16, 10, 639, 337, {0x00, 0x00}, 1, {{16, 10}}, {{24, 10}}},
    {"a run-count byte at the last position still reads its value", 'V', 16, 10, 639, 337,
     {0x7F, 0xC2, 0x00}, 2, {{16, 10}, {24, 10}, {39, 10}}, {{17, 10}, {40, 10}}},
    {"a stream cut short decodes to nothing past the end", 'V', 16, 10, 639, 337, {0x00}, 20, {{16, 10}},
     {{24, 10}, {100, 10}, {16, 11}}},
    {"columns and rows halve on the CGA screen", 'C', 16, 10, 639, 337, {0x7F, 0x3F}, -1,
     {{8, 5}, {12, 5}}, {{9, 5}, {13, 5}}},
    {"on 200-line screens the picture ends at row 168", 'G', 0, 336, 15, 337,
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, -1, {{5, 168}}, {{5, 169}}},
};

INSTANTIATE_TEST_SUITE_P(Grf, StreamTest, ::testing::ValuesIn(streamcases));

class FrameTest : public grftest::GrfTest {};

TEST_F(FrameTest, PaperAreaFrameAndSettingsLeftBehind) {
  open('V');
  grfparts s;
  draw(s);
  // The frame in ink around the picture area, paper inside, and below it
  // the message line.
  EXPECT_TRUE(ink(0, 100));
  EXPECT_TRUE(ink(639, 100));
  EXPECT_TRUE(ink(300, 0));
  EXPECT_TRUE(ink(300, 337));
  // Read as a raw colour, so this also pins the paper to 15.
  EXPECT_EQ(getpixel(300, 200), 15u);
  // The drawing colour and fill style are global graphics state that outlasts the draw, so later
  // drawing inherits them.
  EXPECT_EQ(getcolor(), 15);
  fillsettingstype f;
  getfillsettings(&f);
  EXPECT_EQ(f.pattern, EMPTY_FILL);
  EXPECT_EQ(f.color, 0);
}

}  // namespace

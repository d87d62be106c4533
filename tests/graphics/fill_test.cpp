// floodfill: the 4-connected region around the seed, bounded by the border
// colour as it stood before the fill, painted solid or in a pattern.
#include <deque>
#include <random>
#include <vector>

#include "gfxtest.h"

namespace {

using gfxtest::draw;
using gfxtest::pixels;
using Rows = std::vector<std::string>;

class Fill : public gfxtest::Graphics {
 protected:
  void SetUp() override {
    gfxtest::Graphics::SetUp();
    // A white page, as the picture renderer starts.
    setfillstyle(SOLID_FILL, 15);
    bar(0, 0, 639, 349);
  }
};

struct ShapeCase {
  const char* name;
  Rows shape;  // drawn at (8, 8); '.' leaves white
  int seedx, seedy;  // relative to (8, 8)
  Rows expected;
};

TEST_F(Fill, SolidFillsStayInsideTheirBorder) {
  const ShapeCase cases[] = {
      {"closed box", {"00000", "0...0", "0...0", "00000"}, 2, 1,
       {"00000", "04440", "04440", "00000"}},
      // Corners touching only diagonally still close the border: the fill
      // moves in four directions only.
      {"diagonal border", {"..0..", ".0.0.", "0...0", ".0.0.", "..0.."}, 2, 2,
       {"ff0ff", "f040f", "04440", "f040f", "ff0ff"}},
      {"staircase", {"0000", "0..0", "0.0.", "00.."}, 1, 1,
       {"0000", "0440", "040f", "00ff"}},
      {"seed on the border", {"000", "0.0", "000"}, 0, 0,
       {"000", "0f0", "000"}},
      {"single pixel", {"000", "0.0", "000"}, 1, 1,
       {"000", "040", "000"}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    setfillstyle(SOLID_FILL, 15);
    bar(0, 0, 40, 40);
    draw(8, 8, c.shape);
    setfillstyle(SOLID_FILL, 4);
    floodfill(8 + c.seedx, 8 + c.seedy, 0);
    int w = static_cast<int>(c.expected[0].size()), h = static_cast<int>(c.expected.size());
    EXPECT_EQ(pixels(8, 8, 8 + w - 1, 8 + h - 1), c.expected);
    // Nothing leaked outside the shape.
    EXPECT_EQ(pixels(0, 7, 40, 7)[0], std::string(41, 'f'));
    EXPECT_EQ(pixels(0, 8 + h, 40, 8 + h)[0], std::string(41, 'f'));
  }
}

TEST_F(Fill, AGapInTheBorderLetsTheFillOut) {
  setcolor(0);
  rectangle(10, 10, 20, 20);
  putpixel(20, 15, 15);
  setfillstyle(SOLID_FILL, 2);
  floodfill(15, 15, 0);
  EXPECT_EQ(getpixel(100, 100), 2u);
  EXPECT_EQ(getpixel(0, 0), 2u);
  EXPECT_EQ(getpixel(639, 349), 2u);
}

TEST_F(Fill, TheWholeScreenFillsToItsEdges) {
  setfillstyle(SOLID_FILL, 9);
  floodfill(320, 175, 0);
  for (int y : {0, 175, 349}) EXPECT_EQ(pixels(0, y, 639, y)[0], std::string(640, '9'));
}

TEST_F(Fill, APatternThatDrawsTheBorderColourCoversExactlyTheRegion) {
  // Two boxes side by side; the left is filled with a pattern whose clear
  // bits draw colour 0, the border colour. The fill must still cover the
  // whole of the left box and not a pixel of the right one.
  setcolor(0);
  rectangle(0, 0, 17, 9);
  rectangle(17, 0, 30, 9);
  const char stripes[8] = {'\xF0', '\x0F', '\xF0', '\x0F', '\x00', '\xFF', '\x81', '\x18'};
  setfillpattern(stripes, 3);
  floodfill(5, 5, 0);
  for (int y = 1; y <= 8; ++y) {
    for (int x = 1; x <= 16; ++x) {
      unsigned bit = static_cast<unsigned char>(stripes[y % 8]) & (0x80 >> (x % 8));
      ASSERT_EQ(getpixel(x, y), bit ? 3u : 0u) << x << "," << y;
    }
  }
  EXPECT_EQ(pixels(18, 1, 29, 1)[0], std::string(12, 'f'));
  EXPECT_EQ(pixels(17, 0, 17, 9), (Rows(10, "0")));
}

TEST_F(Fill, FillingAFilledAreaAgainWithAPattern) {
  // The renderer's two-colour class fills paper areas with patterns in the
  // paper colour; a second seed in an area already patterned fills only the
  // piece of it that is still connected around that seed.
  setcolor(0);
  rectangle(0, 0, 9, 9);
  const char dots[8] = {'\x00', '\x44', '\x00', '\x11', '\x00', '\x44', '\x00', '\x11'};
  setfillpattern(dots, 15);
  floodfill(4, 4, 0);
  EXPECT_EQ(pixels(1, 1, 8, 3), (Rows{"f000f000", "00000000", "00f000f0"}));
  setfillstyle(SOLID_FILL, 5);
  floodfill(2, 1, 0);
  EXPECT_EQ(getpixel(2, 1), 0u) << "seed on border colour: nothing";
  // A pattern dot is walled in by the colour 0 around it: only it fills.
  floodfill(1, 1, 0);
  EXPECT_EQ(pixels(1, 1, 8, 1)[0], "5000f000");
}

TEST_F(Fill, SeedsOffTheScreenAndOtherBorderColours) {
  setfillstyle(SOLID_FILL, 1);
  floodfill(-1, 5, 0);
  floodfill(5, 350, 0);
  EXPECT_EQ(getpixel(5, 5), 15u);
  // Border colour 7: a box of 7 holds the fill; colour 0 pixels inside are
  // filled over like any other.
  setcolor(7);
  rectangle(50, 50, 60, 60);
  putpixel(55, 55, 0);
  floodfill(52, 52, 7);
  EXPECT_EQ(getpixel(55, 55), 1u);
  EXPECT_EQ(getpixel(61, 55), 15u);
  EXPECT_EQ(getpixel(60, 55), 7u);
}

TEST_F(Fill, FillsGoToTheActivePageOnly) {
  setactivepage(1);  // still all colour 0
  setfillstyle(SOLID_FILL, 6);
  floodfill(3, 3, 15);
  EXPECT_EQ(getpixel(3, 3), 6u);
  setactivepage(0);
  EXPECT_EQ(getpixel(3, 3), 15u);
}

TEST(FillModes, TwoColourPatternFillOnHercules) {
  gfxtest::usebackend();
  gfxtest::open(HERCMONO, HERCMONOHI);
  setcolor(1);
  rectangle(0, 0, 719, 347);
  const char checker[8] = {'\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55'};
  setfillpattern(checker, 1);
  floodfill(360, 170, 1);
  EXPECT_EQ(pixels(1, 1, 8, 2), (Rows{"10101010", "01010101"}));
  EXPECT_EQ(pixels(711, 346, 718, 346)[0], "01010101");
  closegraph();
}

// The plainest fill there is, to compare with: breadth first over the four
// neighbours, on a copy of the page.
std::vector<uint8_t> referencefill(std::vector<uint8_t> page, int w, int h, int x, int y,
                                   uint8_t border, const uint8_t rows[8], uint8_t colour) {
  std::vector<bool> in(page.size());
  if (page[y * w + x] == border) return page;
  std::deque<std::pair<int, int>> todo{{x, y}};
  in[y * w + x] = true;
  while (!todo.empty()) {
    auto [px, py] = todo.front();
    todo.pop_front();
    const int next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (const auto& q : next) {
      if (q[0] < 0 || q[1] < 0 || q[0] >= w || q[1] >= h) continue;
      size_t i = static_cast<size_t>(q[1]) * w + q[0];
      if (in[i] || page[i] == border) continue;
      in[i] = true;
      todo.push_back({q[0], q[1]});
    }
  }
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px)
      if (in[py * w + px]) page[py * w + px] = (rows[py & 7] & (0x80 >> (px & 7))) ? colour : 0;
  return page;
}

TEST(FillModes, RandomScreensFillLikeThePlainestFill) {
  gfxtest::usebackend();
  gfxtest::open(EGA, EGALO);
  std::mt19937 random(1234);
  const uint8_t rows[8] = {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11};
  for (int round = 0; round < 18; ++round) {
    SCOPED_TRACE(round);
    if (round < 12) {
      // Border density from sparse (one big region) to dense (many small ones).
      const unsigned density = 10 + round * 4;
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
          putpixel(x, y, random() % 100 < density ? 0 : 1 + random() % 15);
    } else {
      // Boxes, some open, over one another: many rows alike one after another.
      setfillstyle(SOLID_FILL, 1 + round);
      bar(0, 0, 639, 199);
      setcolor(0);
      for (int box = 0; box < 6 * (round - 11); ++box) {
        const int x0 = random() % 640, y0 = random() % 200;
        rectangle(x0, y0, x0 + random() % 200, y0 + random() % 100);
        putpixel(x0 + random() % 8, y0, 1);
      }
    }
    const int sx = random() % 640, sy = random() % 200;
    const auto expected = referencefill(pc::screen().pages[0], 640, 200, sx, sy, 0, rows,
                                        round & 1 ? 3 : 0);
    setfillpattern(reinterpret_cast<const char*>(rows), round & 1 ? 3 : 0);
    floodfill(sx, sy, 0);
    ASSERT_TRUE(pc::screen().pages[0] == expected) << "seed " << sx << "," << sy;
  }
  closegraph();
}

}  // namespace

// Sharp scaling: at whole multiples every screen pixel is a block of one
// colour; at any other size a pixel blends with at most its neighbour, and
// only at the edges between blocks; redrawing just what a change affects
// gives the same picture as drawing everything again.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/scaler.h"

namespace {

struct axiscase {
  int source, output;
};

class SharpAxis : public ::testing::TestWithParam<axiscase> {};

TEST_P(SharpAxis, KeepsOrderBlendsOnlyNeighboursAtEdges) {
  const axiscase c = GetParam();
  pc::ScaleAxis a = pc::sharpaxis(c.source, c.output);
  ASSERT_EQ(a.index.size(), static_cast<size_t>(c.output));
  int blended = 0;
  for (int o = 0; o < c.output; o++) {
    EXPECT_GE(a.index[o], 0);
    EXPECT_LT(a.index[o] + (a.weight[o] ? 1 : 0), c.source) << o;
    EXPECT_LT(a.weight[o], 256);
    if (o) {
      EXPECT_GE(a.index[o], a.index[o - 1]) << o;
    }
    blended += a.weight[o] != 0;
    // Blending is where one block meets the next, never inside a block:
    // from twice the size on, a blended pixel stands between whole ones.
    if (a.weight[o] && c.output >= 2 * c.source && o > 0 && o + 1 < c.output) {
      EXPECT_TRUE(a.index[o - 1] == a.index[o] && !a.weight[o - 1]) << o;
      EXPECT_TRUE(a.index[o + 1] == a.index[o] + 1 && !a.weight[o + 1]) << o;
    }
  }
  if (c.output % c.source == 0) {
    EXPECT_EQ(blended, 0);
  }
  // At most one blended output pixel per edge between source pixels.
  EXPECT_LE(blended, c.source - 1);
  // Growing never skips a source pixel.
  if (c.output >= c.source)
    for (int s = 0; s < c.source; s++) {
      bool seen = false;
      for (int o = 0; o < c.output && !seen; o++) seen = a.index[o] == s && !a.weight[o];
      EXPECT_TRUE(seen) << "source pixel " << s << " never shows whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharpAxis,
                         ::testing::Values(axiscase{640, 640}, axiscase{350, 700}, axiscase{350, 480},
                                           axiscase{640, 1024}, axiscase{350, 768}, axiscase{200, 1080},
                                           axiscase{320, 1440}, axiscase{350, 240}));

TEST(SharpScaler, RedrawingWhatAChangeAffectsEqualsDrawingAll) {
  const int sw = 640, sh = 350, ow = 1021, oh = 766;
  std::mt19937 random(5);
  std::vector<uint32_t> src(sw * sh);
  for (uint32_t& p : src) p = random() & 0xFFFFFF;
  pc::SharpScaler scaler;
  scaler.setup(sw, sh, ow, oh);
  std::vector<uint32_t> out(static_cast<size_t>(ow) * oh), fresh(out.size());
  scaler.render(src.data(), pc::Rect{0, 0, ow - 1, oh - 1}, out.data(), ow);
  for (const pc::Rect r : {pc::Rect{0, 0, 0, 0}, pc::Rect{639, 349, 639, 349}, pc::Rect{100, 37, 180, 41},
                           pc::Rect{5, 0, 5, 349}}) {
    for (int y = r.top; y <= r.bottom; y++)
      for (int x = r.left; x <= r.right; x++) src[y * sw + x] = random() & 0xFFFFFF;
    pc::Rect o = scaler.affected(r);
    ASSERT_LE(o.left, o.right);
    scaler.render(src.data(), o, out.data(), ow);
    scaler.render(src.data(), pc::Rect{0, 0, ow - 1, oh - 1}, fresh.data(), ow);
    ASSERT_EQ(out, fresh) << "after a change at " << r.left << "," << r.top;
  }
}

TEST(SharpScaler, OneColourStaysOneColourAndWholeMultiplesAreBlocks) {
  pc::SharpScaler scaler;
  std::vector<uint32_t> flat(320 * 200, 0x55FFFF);
  std::vector<uint32_t> out(1000 * 750);
  scaler.setup(320, 200, 1000, 750);
  scaler.render(flat.data(), pc::Rect{0, 0, 999, 749}, out.data(), 1000);
  for (uint32_t p : out) ASSERT_EQ(p, 0x55FFFFu);

  std::vector<uint32_t> src = {0x000000, 0xFFFFFF, 0xAA5500, 0x5555FF};  // 2 x 2
  std::vector<uint32_t> big(6 * 4);
  scaler.setup(2, 2, 6, 4);
  scaler.render(src.data(), pc::Rect{0, 0, 5, 3}, big.data(), 6);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 6; x++) EXPECT_EQ(big[y * 6 + x], src[(y / 2) * 2 + x / 3]) << x << "," << y;
}

}  // namespace

// The picture's place in a window of any shape: 4:3, as large as fits,
// centred, whatever the mode's own pixel count.
#include <gtest/gtest.h>

#include "host/sdl/window.h"

namespace {

struct fitcase {
  int w, h;
  pc::Area want;
};

class FourByThree : public ::testing::TestWithParam<fitcase> {};

TEST_P(FourByThree, FillsTheLargestCentredArea) {
  const fitcase& c = GetParam();
  pc::Area a = pc::fourbythree(c.w, c.h);
  EXPECT_EQ(a.x, c.want.x);
  EXPECT_EQ(a.y, c.want.y);
  EXPECT_EQ(a.w, c.want.w);
  EXPECT_EQ(a.h, c.want.h);
  // Never outside the window.
  EXPECT_GE(a.x, 0);
  EXPECT_GE(a.y, 0);
  EXPECT_LE(a.x + a.w, c.w);
  EXPECT_LE(a.y + a.h, c.h);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FourByThree,
    ::testing::Values(fitcase{640, 480, {0, 0, 640, 480}}, fitcase{1280, 960, {0, 0, 1280, 960}},
                      fitcase{1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
                      fitcase{1000, 500, {167, 0, 666, 500}},
                      fitcase{640, 800, {0, 160, 640, 480}},      // tall: bars above and below
                      fitcase{641, 480, {0, 0, 640, 480}}, fitcase{0, 0, {0, 0, 0, 0}},
                      fitcase{3, 1, {1, 0, 1, 1}}));

}  // namespace

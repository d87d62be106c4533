// Shared by the graphics tests: the test backend, whose display never fails
// (or fails with a chosen code), and a fixture that opens a mode on it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/private/screen.h"
#include "support/backend.h"

namespace gfxtest {

// A fresh test backend; its display opens with its opencode and counts
// its opens and closes.
inline support::testbackend*& current() {
  static support::testbackend* b = nullptr;
  return b;
}
inline void usebackend() { current() = &support::usetestbackend(); }
inline support::testbackend& display() { return *current(); }

// Opens driver/mode and expects it to work.
inline void open(int driver, int mode) {
  int d = driver, m = mode;
  initgraph(&d, &m, "");
  ASSERT_EQ(graphresult(), grOk) << "driver " << driver << " mode " << mode;
}

// The colour numbers of a rectangle of the active page, one string per row,
// digits 0-9 then a-f.
inline std::vector<std::string> pixels(int left, int top, int right, int bottom) {
  std::vector<std::string> rows;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x <= right; ++x) row += "0123456789abcdef"[getpixel(x, y) & 15];
    rows.push_back(row);
  }
  return rows;
}

// Sets pixels from rows of digits, '.' meaning leave as is.
inline void draw(int left, int top, const std::vector<std::string>& rows) {
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] != '.')
        putpixel(left + static_cast<int>(x), top + static_cast<int>(y),
                 std::stoi(std::string(1, rows[y][x]), nullptr, 16));
}

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    usebackend();
    open(VGA, VGAMED);
  }
  void TearDown() override { closegraph(); }
};

}  // namespace gfxtest

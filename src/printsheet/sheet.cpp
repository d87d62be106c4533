/*
 * Rasterises one sheet's dots, given in inches, into a row-by-row grey image with soft-edged
 * discs.
 */
#include "printsheet/sheet.h"

#include <algorithm>
#include <cmath>

namespace preview {

namespace {

constexpr double dotradius = 1.75;  // pixels: a pin's dot is about 1/72 inch across

void drawdot(std::vector<uint8_t>& px, int w, int h, double cx, double cy) {
  // Clipping the box to the sheet keeps a dot at the edge from writing outside px.
  int x0 = std::max(0, static_cast<int>(std::floor(cx - dotradius - 1)));
  int x1 = std::min(w - 1, static_cast<int>(std::ceil(cx + dotradius + 1)));
  int y0 = std::max(0, static_cast<int>(std::floor(cy - dotradius - 1)));
  int y1 = std::min(h - 1, static_cast<int>(std::ceil(cy + dotradius + 1)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Full ink up to 1.25 pixels from the centre, none from 2.25; at 1.75 cover is 0.5 and the
      // grey 140.
      double cover = std::clamp(dotradius + 0.5 - d, 0.0, 1.0);
      if (cover <= 0) continue;
      int v = static_cast<int>(std::lround(paper - (paper - ink) * cover));
      uint8_t& p = px[static_cast<size_t>(y) * w + x];
      // Keeping the darker value makes dot order irrelevant: a faint rim never lightens ink
      // already there.
      p = static_cast<uint8_t>(std::min<int>(p, v));
    }
  }
}

}  // namespace

sheet drawsheet(const std::vector<dot>& dots) {
  sheet s;
  s.width = static_cast<int>(std::lround(sheetwidth * ppi));
  s.height = static_cast<int>(std::lround(sheetlength * ppi));
  s.pixels.assign(static_cast<size_t>(s.width) * s.height, paper);
  for (const dot& d : dots) drawdot(s.pixels, s.width, s.height, d.x * ppi, d.y * ppi);
  return s;
}

}  // namespace preview

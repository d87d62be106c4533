/*
 * Gathers the parts of the visible page that must be shown again and turns their colour indexes
 * into the backend's pixels. A backend calls collect, then paint, then shown. Until shown, the
 * waiting rectangles stay listed and a further paint does them again.
 */
#include "host/pagepixels.h"

#include <algorithm>

namespace pc {

bool PagePixels::collect() {
  Changes c = takechanges();
  PageLook look = pagelook();
  look.version = 0;  // drawing is in the changes
  if (c.whole || !(look == look_)) whole_ = true;
  for (const Rect& r : c.rects) add(r);
  return waiting();
}

void PagePixels::add(const Rect& r) {
  if (!whole_) mergerect(rects_, r, most_);
}

const std::vector<Rect>& PagePixels::paint() {
  const Screen& s = screen();
  if (whole_) {
    look_ = pagelook();
    look_.version = 0;
    width_ = s.width;
    height_ = s.height;
    // Indexes past the palette wrap by the mask, which needs a colour count that is a power of
    // two: with 16 colours, index 17 shows colour 1.
    for (int c = 0; c < 256; ++c) lut_[c] = format_(s.colours > 0 ? colourrgb(c & (s.colours - 1)) : 0);
    pixels_.assign(static_cast<size_t>(width_) * height_, format_(0));
    rects_.assign(1, Rect{0, 0, width_ - 1, height_ - 1});
  }
  const bool page = !s.pages.empty() && s.visual < static_cast<int>(s.pages.size()) && s.width == width_ &&
                    s.height == height_;
  for (Rect& r : rects_) {
    r = Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_ - 1), std::min(r.bottom, height_ - 1)};
    for (int y = r.top; y <= r.bottom; y++) {
      uint32_t* dst = &pixels_[static_cast<size_t>(y) * width_];
      if (!page) {
        std::fill(dst + r.left, dst + r.right + 1, format_(0));
        continue;
      }
      const uint8_t* src = &s.pages[s.visual][static_cast<size_t>(y) * width_];
      for (int x = r.left; x <= r.right; x++) dst[x] = lut_[src[x]];
    }
  }
  rects_.erase(std::remove_if(rects_.begin(), rects_.end(),
                              [](const Rect& r) { return r.left > r.right || r.top > r.bottom; }),
               rects_.end());
  return rects_;
}

// Empties the very list paint returned by reference, so call it only after those rectangles have
// been used.
void PagePixels::shown() {
  whole_ = false;
  rects_.clear();
}

}  // namespace pc

// The visible page on its way to a real screen, the same for every backend
// that shows it (the window, the browser's canvas): the rectangles that
// changed since it was last shown, and those rectangles turned through the
// palette in force into pixels of the backend's own format. A new mode,
// page, size or palette makes the whole page wait.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/realtime.h"
#include "platform/private/screen.h"

namespace pc {

class PagePixels {
 public:
  // format: 0xRRGGBB as the backend's pixel; most: the rectangles kept
  // apart before they become their bounding box.
  PagePixels(uint32_t (*format)(uint32_t rgb), size_t most) : format_(format), most_(most) {}

  // Takes the screen's changes; true when anything waits to be shown.
  bool collect();
  // A rectangle of the backend's own (where its pointer was or is now).
  void add(const Rect& r);
  // Everything again (the backend's surface was made anew).
  void wholepage() { whole_ = true; }
  bool whole() const { return whole_; }
  bool waiting() const { return whole_ || !rects_.empty(); }

  // Turns what waits into pixels (the whole page with the palette taken
  // afresh, or only the changed rectangles) and returns those rectangles,
  // which stay listed until shown().
  const std::vector<Rect>& paint();
  void shown();

  // The page as the backend's pixels, width() * height() of them.
  uint32_t* pixels() { return pixels_.data(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  uint32_t (*format_)(uint32_t rgb);
  size_t most_;
  PageLook look_;  // the palette, page and size of what was painted
  bool whole_ = true;
  std::vector<Rect> rects_;
  int width_ = 0, height_ = 0;
  uint32_t lut_[256] = {};
  std::vector<uint32_t> pixels_;
};

}  // namespace pc

// Pixels, lines, bars and images: everything that writes the active page
// directly, always clipped to the screen.
#include <algorithm>
#include <cstring>

#include "platform/graphics.h"
#include "platform/private/graphicsstate.h"

using pc::gfx::activepage;
using pc::gfx::mutablescreen;
using pc::gfx::settings;

namespace {

// Reads and writes the active page as one byte per pixel, found at y * width + x. A drawing call
// fetches the page, gives up if there is none, clips to the screen, stores colour numbers and then
// reports the touched box through drawn. Lines and bars take colour and pattern from the shared
// settings, and rectangle is built from four lines. getimage and putimage share one buffer layout,
// whose size imagesize gives.
inline bool inside(const pc::Screen& s, int x, int y) {
  return x >= 0 && y >= 0 && x < s.width && y < s.height;
}

// Tests every pixel, so line may walk off the screen and come back.
inline void plot(uint8_t* page, const pc::Screen& s, int x, int y, uint8_t c) {
  if (inside(s, x, y)) page[y * s.width + x] = c;
}

// A solid run of a row or a column, clipped to the screen: one copy along a
// row, one store a pixel down a column.
void rowrun(uint8_t* page, const pc::Screen& s, int xa, int xb, int y, uint8_t c) {
  if (y < 0 || y >= s.height) return;
  // The ends must come in order. On a 320-wide screen a run from -5 to 400 becomes 0 to 319.
  xa = std::max(xa, 0);
  xb = std::min(xb, s.width - 1);
  // A run wholly beside the screen now has its ends crossed; without the test its negative length
  // would become a huge size.
  if (xa <= xb) std::memset(page + y * s.width + xa, c, xb - xa + 1);
}

void columnrun(uint8_t* page, const pc::Screen& s, int x, int ya, int yb, uint8_t c) {
  if (x < 0 || x >= s.width) return;
  ya = std::max(ya, 0);
  yb = std::min(yb, s.height - 1);
  // Adding the width moves the pointer down one row in the same column.
  for (uint8_t* p = page + ya * s.width + x; ya <= yb; ++ya, p += s.width) *p = c;
}

// Image buffers: width and height as 16-bit little-endian words, then one
// byte per pixel, row by row.
const size_t imageheader = 4;

}  // namespace

void cleardevice() {
  uint8_t* page = activepage();
  if (!page) return;
  const pc::Screen& s = mutablescreen();
  // Writes number 0 whatever the background colour is, since that colour lives in the palette.
  // Only the active page is cleared.
  std::memset(page, 0, static_cast<size_t>(s.width) * s.height);
  pc::gfx::drawn(0, 0, s.width - 1, s.height - 1);
}

void putpixel(int x, int y, int color) {
  uint8_t* page = activepage();
  const pc::Screen& s = mutablescreen();
  if (!page || !inside(s, x, y)) return;
  // The colour comes from the caller, not from setcolor.
  page[y * s.width + x] = static_cast<uint8_t>(color) & pc::gfx::colourmask();
  pc::gfx::drawn(x, y, x, y);
}

unsigned getpixel(int x, int y) {
  uint8_t* page = activepage();
  const pc::Screen& s = mutablescreen();
  // A point off the screen reads as 0, just like a pixel of colour 0.
  if (!page || !inside(s, x, y)) return 0;
  return page[y * s.width + x];
}

void line(int x1, int y1, int x2, int y2) {
  uint8_t* page = activepage();
  if (!page) return;
  const pc::Screen& s = mutablescreen();
  const pc::gfx::Settings& st = settings();
  uint8_t c = static_cast<uint8_t>(st.colour) & pc::gfx::colourmask();
  unsigned pattern = st.linepattern & 0xFFFF;
  bool thick = st.thickness == THICK_WIDTH;

  // Extra pixels on each side of the line; the reported box grows by the same amount.
  const int w = thick ? 1 : 0;
  // A solid line along a row or a column (the frames, grids and boxes the
  // game draws most) is written a run at a time; it covers the same pixels
  // as the steps below: a thick row-line three rows, a column-line three
  // columns.
  if (pattern == 0xFFFF && (y1 == y2 || x1 == x2)) {
    // A single point satisfies both tests and counts as a row, so a thick one is three pixels
    // tall, as in the stepping below.
    if (y1 == y2) {
      for (int y = y1 - w; y <= y1 + w; ++y) rowrun(page, s, std::min(x1, x2), std::max(x1, x2), y, c);
    } else {
      for (int x = x1 - w; x <= x1 + w; ++x) columnrun(page, s, x, std::min(y1, y2), std::max(y1, y2), c);
    }
    pc::gfx::drawn(std::min(x1, x2) - w, std::min(y1, y2) - w, std::max(x1, x2) + w, std::max(y1, y2) + w);
    return;
  }

  // Bresenham's method: err tracks how far the steps stray from the true line. From (0,0) to
  // (4,2), dx is 4, dy is 2 and err starts at 2, giving (0,0), (1,0), (2,1), (3,1), (4,2).
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  bool steep = dy > dx;
  int err = dx - dy;
  int x = x1, y = y1;
  // The pattern runs along the line from its first point, one bit per pixel.
  for (unsigned step = 0;; ++step) {
    // The pattern repeats every 16 pixels: 0xCCCC draws two and skips two. Skipped pixels keep
    // what was there.
    if (pattern & (0x8000u >> (step & 15))) {
      plot(page, s, x, y, c);
      if (thick) {
        // Thickness goes across the line: sideways when steep, otherwise up and down. An exact
        // diagonal counts as not steep.
        if (steep) {
          plot(page, s, x - 1, y, c);
          plot(page, s, x + 1, y, c);
        } else {
          plot(page, s, x, y - 1, c);
          plot(page, s, x, y + 1, c);
        }
      }
    }
    // Tested after plotting, so the end point is drawn too.
    if (x == x2 && y == y2) break;
    // Both tests must use the same doubled value, because the first may change err; when both
    // hold, the step is diagonal.
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
  pc::gfx::drawn(std::min(x1, x2) - w, std::min(y1, y2) - w, std::max(x1, x2) + w, std::max(y1, y2) + w);
}

void rectangle(int left, int top, int right, int bottom) {
  // Sides use the current line style, and each starts its pattern afresh from its left or top end.
  // Corners are written twice with the same colour.
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(left, bottom, right, bottom);
  line(left, top, left, bottom);
}

void bar(int left, int top, int right, int bottom) {
  uint8_t* page = activepage();
  if (!page) return;
  const pc::Screen& s = mutablescreen();
  // Corners may come in any order, but the clipping below needs them sorted.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, s.width - 1);
  bottom = std::min(bottom, s.height - 1);
  if (left > right || top > bottom) return;
  const uint8_t* rows = pc::gfx::fillrows();
  uint8_t c = static_cast<uint8_t>(settings().fillcolour) & pc::gfx::colourmask();
  for (int y = top; y <= bottom; ++y) {
    // The pattern is anchored to the screen, not to the bar, so neighbouring bars join without a
    // seam.
    uint8_t bits = rows[y & 7];
    uint8_t* row = page + y * s.width;
    if (bits == 0xFF || bits == 0x00) {
      // Clear bits write colour 0 rather than leaving the old pixel, so a bar always covers what
      // was beneath it.
      std::memset(row + left, bits ? c : 0, right - left + 1);
      continue;
    }
    for (int x = left; x <= right; ++x) row[x] = (bits & (0x80 >> (x & 7))) ? c : 0;
  }
  pc::gfx::drawn(left, top, right, bottom);
}

unsigned imagesize(int left, int top, int right, int bottom) {
  // Both corners belong to the image, hence the added 1: a full 320 by 200 screen needs 64004
  // bytes. getimage fills that much even for parts off the screen.
  size_t w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
  return static_cast<unsigned>(imageheader + w * h);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int w = right - left + 1, h = bottom - top + 1;
  uint8_t* out = static_cast<uint8_t*>(bitmap);
  // Low byte first: a width of 320 is stored as 0x40, 0x01.
  out[0] = static_cast<uint8_t>(w);
  out[1] = static_cast<uint8_t>(w >> 8);
  out[2] = static_cast<uint8_t>(h);
  out[3] = static_cast<uint8_t>(h >> 8);
  uint8_t* pixels = out + imageheader;
  uint8_t* page = activepage();
  const pc::Screen& s = mutablescreen();
  for (int y = 0; y < h; ++y) {
    uint8_t* dst = pixels + static_cast<size_t>(y) * w;
    int sy = top + y;
    // Rectangles wholly to one side must be caught here, or the lengths below would turn negative.
    if (!page || sy < 0 || sy >= s.height || right < 0 || left >= s.width) {
      std::memset(dst, 0, w);
      continue;
    }
    // Parts of the rectangle off the screen read as colour 0.
    int x0 = std::max(left, 0), x1 = std::min(right, s.width - 1);
    if (x0 > left) std::memset(dst, 0, x0 - left);
    // With left -3 and right 4, three zeros come first and then five pixels from column 0.
    std::memcpy(dst + (x0 - left), page + sy * s.width + x0, x1 - x0 + 1);
    if (x1 < right) std::memset(dst + (x1 - left) + 1, 0, right - x1);
  }
}

void putimage(int left, int top, const void* bitmap, int op) {
  uint8_t* page = activepage();
  if (!page) return;
  const pc::Screen& s = mutablescreen();
  const uint8_t* in = static_cast<const uint8_t*>(bitmap);
  int w = in[0] | in[1] << 8, h = in[2] | in[3] << 8;
  const uint8_t* pixels = in + imageheader;
  uint8_t mask = pc::gfx::colourmask();
  int x0 = std::max(left, 0), x1 = std::min(left + w - 1, s.width - 1);
  int y0 = std::max(top, 0), y1 = std::min(top + h - 1, s.height - 1);
  // Also catches an image of zero width or height, whose last column or row falls before its
  // first.
  if (x0 > x1 || y0 > y1) return;
  int n = x1 - x0 + 1;
  for (int y = y0; y <= y1; ++y) {
    // Skips the rows and columns clipped away while keeping the image's full width as the stride:
    // at left -3 each row starts at its fourth pixel.
    const uint8_t* src = pixels + static_cast<size_t>(y - top) * w + (x0 - left);
    uint8_t* dst = page + y * s.width + x0;
    switch (op) {
      case COPY_PUT:
        std::memcpy(dst, src, n);
        break;
      case XOR_PUT:
        // Putting the same image twice restores the background: 6 ^ 3 is 5, and 5 ^ 3 is 6 again.
        for (int i = 0; i < n; ++i) dst[i] ^= src[i] & mask;
        break;
      case OR_PUT:
        for (int i = 0; i < n; ++i) dst[i] |= src[i] & mask;
        break;
      case AND_PUT:
        // No mask is needed, since AND can only clear bits.
        for (int i = 0; i < n; ++i) dst[i] &= src[i];
        break;
      case NOT_PUT:
        // Inverting sets the high bits too, so the mask must follow: with mask 15, a 5 becomes 10.
        for (int i = 0; i < n; ++i) dst[i] = ~src[i] & mask;
        break;
      default:
        // An unknown operation leaves on the first row, with nothing written or reported.
        return;
    }
  }
  pc::gfx::drawn(x0, y0, x1, y1);
}

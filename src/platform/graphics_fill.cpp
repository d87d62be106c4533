// floodfill: find the whole region first, then paint it, so that a pattern
// that draws colour 0 (the usual border colour) cannot stop or leak the fill.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics.h"
#include "platform/private/graphicsstate.h"

namespace {

struct Span {
  int y, left, right;
};

struct Seed {
  int x, y;
};

// Kept between calls so that a fill does not allocate once the screen has
// been filled once. closed[i] is 1 for border pixels and pixels already
// taken into the region.
std::vector<uint8_t> closed;
std::vector<Span> spans;
std::vector<Seed> seeds;
std::vector<uint8_t> patternrows;  // the pattern spelled out over 8 screen rows

// out[i] = 1 where page[i] is the border colour, else 0; sixteen pixels at
// a time (the compiler's vector types: SSE2 on x86-64, NEON on ARM).
void markborder(const uint8_t* page, uint8_t border, uint8_t* out, size_t n) {
  using bytes16 = uint8_t __attribute__((vector_size(16)));
  bytes16 spread, ones;
  for (int i = 0; i < 16; i++) {
    spread[i] = border;
    ones[i] = 1;
  }
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    bytes16 x;
    std::memcpy(&x, page + i, 16);
    bytes16 mark = reinterpret_cast<bytes16>(x == spread) & ones;
    std::memcpy(out + i, &mark, 16);
  }
  for (; i < n; ++i) out[i] = page[i] == border;
}

}  // namespace

void floodfill(int x, int y, int border) {
  uint8_t* page = pc::gfx::activepage();
  if (!page) return;
  const pc::Screen& s = pc::gfx::mutablescreen();
  const int w = s.width, h = s.height;
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const uint8_t b = static_cast<uint8_t>(border) & pc::gfx::colourmask();
  if (page[y * w + x] == b) return;

  const size_t n = static_cast<size_t>(w) * h;
  closed.resize(n);
  markborder(page, b, closed.data(), n);
  spans.clear();
  seeds.clear();
  seeds.push_back({x, y});

  // Each pixel is taken once, as part of the widest open run of its row;
  // the rows above and below are searched for runs still open. Runs are
  // found with memchr/memrchr, so a row is crossed a machine word (or more)
  // at a time rather than a pixel at a time.
  int top = y, bottom = y, left = x, right = x;
  while (!seeds.empty()) {
    Seed sd = seeds.back();
    seeds.pop_back();
    uint8_t* row = &closed[static_cast<size_t>(sd.y) * w];
    if (row[sd.x]) continue;
    const void* shut = std::memchr(row + sd.x, 1, w - sd.x);
    int r = shut ? static_cast<int>(static_cast<const uint8_t*>(shut) - row) - 1 : w - 1;
    shut = memrchr(row, 1, sd.x);
    int l = shut ? static_cast<int>(static_cast<const uint8_t*>(shut) - row) + 1 : 0;
    std::memset(row + l, 1, r - l + 1);
    spans.push_back({sd.y, l, r});
    left = std::min(left, l);
    right = std::max(right, r);
    top = std::min(top, sd.y);
    bottom = std::max(bottom, sd.y);
    for (int ny : {sd.y - 1, sd.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const uint8_t* next = &closed[static_cast<size_t>(ny) * w];
      for (int nx = l; nx <= r;) {
        const void* open = std::memchr(next + nx, 0, r - nx + 1);
        if (!open) break;
        nx = static_cast<int>(static_cast<const uint8_t*>(open) - next);
        seeds.push_back({nx, ny});
        shut = std::memchr(next + nx, 1, r - nx + 1);
        if (!shut) break;
        nx = static_cast<int>(static_cast<const uint8_t*>(shut) - next) + 1;
      }
    }
  }

  const uint8_t* rows = pc::gfx::fillrows();
  const uint8_t c = static_cast<uint8_t>(pc::gfx::settings().fillcolour) & pc::gfx::colourmask();
  patternrows.resize(static_cast<size_t>(8) * w);
  for (int py = 0; py < 8; ++py)
    for (int px = 0; px < w; ++px)
      patternrows[py * w + px] = (rows[py] & (0x80 >> (px & 7))) ? c : 0;
  for (const Span& sp : spans)
    std::memcpy(page + sp.y * w + sp.left, &patternrows[(sp.y & 7) * w + sp.left],
                sp.right - sp.left + 1);
  pc::gfx::drawn(left, top, right, bottom);
}

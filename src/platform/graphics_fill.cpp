// floodfill: find the whole region first, then paint it, so that a pattern
// that draws colour 0 (the usual border colour) cannot stop or leak the fill.
#include <cstring>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphicsstate.h"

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
  for (size_t i = 0; i < n; ++i) closed[i] = page[i] == b;
  spans.clear();
  seeds.clear();
  seeds.push_back({x, y});

  // Each pixel is taken once, as part of the widest open run of its row;
  // the rows above and below are searched for runs still open.
  while (!seeds.empty()) {
    Seed sd = seeds.back();
    seeds.pop_back();
    uint8_t* row = &closed[static_cast<size_t>(sd.y) * w];
    if (row[sd.x]) continue;
    int l = sd.x, r = sd.x;
    while (l > 0 && !row[l - 1]) --l;
    while (r < w - 1 && !row[r + 1]) ++r;
    std::memset(row + l, 1, r - l + 1);
    spans.push_back({sd.y, l, r});
    for (int ny : {sd.y - 1, sd.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const uint8_t* next = &closed[static_cast<size_t>(ny) * w];
      for (int nx = l; nx <= r; ++nx) {
        if (next[nx]) continue;
        seeds.push_back({nx, ny});
        while (nx < r && !next[nx + 1]) ++nx;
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
  pc::gfx::drawn();
}

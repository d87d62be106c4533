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
// been filled once.
std::vector<uint8_t> marks;
std::vector<Span> spans;
std::vector<Seed> seeds;

}  // namespace

void floodfill(int x, int y, int border) {
  uint8_t* page = pc::gfx::activepage();
  if (!page) return;
  const pc::Screen& s = pc::gfx::mutablescreen();
  const int w = s.width, h = s.height;
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const uint8_t b = static_cast<uint8_t>(border) & pc::gfx::colourmask();
  if (page[y * w + x] == b) return;

  marks.assign(static_cast<size_t>(w) * h, 0);
  spans.clear();
  seeds.clear();
  seeds.push_back({x, y});

  // A pixel belongs to the region when it is not border colour; each one is
  // taken once, as part of the widest run of its row.
  auto open = [&](int px, int py) {
    size_t i = static_cast<size_t>(py) * w + px;
    return !marks[i] && page[i] != b;
  };
  while (!seeds.empty()) {
    Seed sd = seeds.back();
    seeds.pop_back();
    if (!open(sd.x, sd.y)) continue;
    int l = sd.x, r = sd.x;
    while (l > 0 && open(l - 1, sd.y)) --l;
    while (r < w - 1 && open(r + 1, sd.y)) ++r;
    std::memset(&marks[static_cast<size_t>(sd.y) * w + l], 1, r - l + 1);
    spans.push_back({sd.y, l, r});
    for (int ny : {sd.y - 1, sd.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inrun = false;
      for (int nx = l; nx <= r; ++nx) {
        bool o = open(nx, ny);
        if (o && !inrun) seeds.push_back({nx, ny});
        inrun = o;
      }
    }
  }

  const uint8_t* rows = pc::gfx::fillrows();
  const uint8_t c = static_cast<uint8_t>(pc::gfx::settings().fillcolour) & pc::gfx::colourmask();
  for (const Span& sp : spans) {
    uint8_t bits = rows[sp.y & 7];
    uint8_t* row = page + sp.y * w;
    if (bits == 0xFF || bits == 0x00) {
      std::memset(row + sp.left, bits ? c : 0, sp.right - sp.left + 1);
      continue;
    }
    for (int px = sp.left; px <= sp.right; ++px) row[px] = (bits & (0x80 >> (px & 7))) ? c : 0;
  }
  pc::gfx::drawn();
}

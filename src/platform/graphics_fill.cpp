// floodfill: find the whole region first, then paint it, so that a pattern
// that draws colour 0 (the usual border colour) cannot stop or leak the fill.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics.h"
#include "platform/private/graphicsstate.h"

namespace {

// A run of a row free of the border colour, as wide as it goes, and the run
// it was found from (its index in the list, or -1 for the seed's).
struct Span {
  int y, left, right, from;
};

// Kept between calls so that a fill does not allocate once the screen has
// been filled once. A fill visits only the rows it fills and their
// neighbours: taken holds a bit per pixel taken into the region, and a row's
// bits are cleared when the fill first comes to it (rowfill holds the number
// of the fill that last cleared it), never the whole page.
std::vector<uint64_t> taken;
std::vector<uint32_t> rowfill;
uint32_t fillnumber = 0;
int takenw = 0, takenh = 0;
std::vector<Span> spans;
std::vector<uint8_t> patternrows;  // the pattern spelled out over 8 screen rows
uint8_t patternkey[10] = {};      // its rows, colour and width (in 64ths), as spelled out

uint64_t* takenrow(int y, int words) {
  uint64_t* t = &taken[static_cast<size_t>(y) * words];
  if (rowfill[y] != fillnumber) {
    rowfill[y] = fillnumber;
    std::memset(t, 0, sizeof(uint64_t) * words);
  }
  return t;
}

bool istaken(const uint64_t* t, int x) { return (t[x >> 6] >> (x & 63)) & 1; }

// The first pixel from x on that is not taken: sixty-four pixels a step.
int firstfree(const uint64_t* t, int x) {
  for (;; x = (x & ~63) + 64) {
    const uint64_t word = ~t[x >> 6] & (~0ull << (x & 63));
    if (word) return (x & ~63) + __builtin_ctzll(word);
  }
}

void take(uint64_t* t, int l, int r) {
  const int first = l >> 6, last = r >> 6;
  const uint64_t head = ~0ull << (l & 63), tail = ~0ull >> (63 - (r & 63));
  if (first == last) {
    t[first] |= head & tail;
    return;
  }
  t[first] |= head;
  for (int i = first + 1; i < last; ++i) t[i] = ~0ull;
  t[last] |= tail;
}

// The run through x of a row: from just after the border before it to just
// before the border after it (or the screen's edges).
int runleft(const uint8_t* row, int x, uint8_t b) {
  const void* shut = memrchr(row, b, x);
  return shut ? static_cast<int>(static_cast<const uint8_t*>(shut) - row) + 1 : 0;
}
int runright(const uint8_t* row, int x, int w, uint8_t b) {
  const void* shut = std::memchr(row + x, b, w - x);
  return shut ? static_cast<int>(static_cast<const uint8_t*>(shut) - row) - 1 : w - 1;
}

// The pattern in the fill colour, spelled out over 8 rows of the screen's
// width; made again only when the pattern, colour or width changed.
const uint8_t* spelledpattern(const uint8_t* rows, uint8_t c, int w) {
  uint8_t key[10];
  std::memcpy(key, rows, 8);
  key[8] = c;
  key[9] = static_cast<uint8_t>(w / 64);
  if (patternrows.size() != static_cast<size_t>(8) * w || std::memcmp(key, patternkey, 10) != 0) {
    patternrows.resize(static_cast<size_t>(8) * w);
    for (int py = 0; py < 8; ++py)
      for (int px = 0; px < w; ++px)
        patternrows[py * w + px] = (rows[py] & (0x80 >> (px & 7))) ? c : 0;
    std::memcpy(patternkey, key, 10);
  }
  return patternrows.data();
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

  const int words = (w + 63) / 64;
  if (w != takenw || h != takenh || ++fillnumber == 0) {
    taken.assign(static_cast<size_t>(words) * h, 0);
    rowfill.assign(h, 0);
    takenw = w;
    takenh = h;
    fillnumber = 1;
  }

  // The region is made of whole runs: a run is taken, all of it, the moment
  // it is found, and each pixel belongs to one run, so a pixel not taken lies
  // in a run not taken. The list of runs is also the queue of runs whose
  // neighbours in the rows above and below are still to be searched.
  spans.clear();
  const uint8_t* row = page + static_cast<size_t>(y) * w;
  const int seedleft = runleft(row, x, b), seedright = runright(row, x, w, b);
  take(takenrow(y, words), seedleft, seedright);
  spans.push_back({y, seedleft, seedright, -1});
  int top = y, bottom = y, left = seedleft, right = seedright;
  // The runs of row ny that reach into [from, to], found from run `parent`.
  auto search = [&](int ny, int from, int to, int parent) {
    const uint8_t* next = page + static_cast<size_t>(ny) * w;
    uint64_t* t = takenrow(ny, words);
    for (int p = from; p <= to;) {
      if (next[p] == b) {
        ++p;
      } else if (istaken(t, p)) {
        p = firstfree(t, p) + 1;  // past the run and the border that ends it
      } else {
        // Past `from`, the pixel before p is the border.
        const int l = p == from ? runleft(next, p, b) : p, r = runright(next, p, w, b);
        take(t, l, r);
        spans.push_back({ny, l, r, parent});
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, ny);
        bottom = std::max(bottom, ny);
        p = r + 2;
      }
    }
  };
  for (size_t i = 0; i < spans.size(); ++i) {
    const Span sp = spans[i];
    for (int ny : {sp.y - 1, sp.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      if (sp.from >= 0 && spans[sp.from].y == ny) {
        // The run this one was found from: only what lies beyond it.
        const Span& f = spans[sp.from];
        search(ny, sp.left, f.left - 1, static_cast<int>(i));
        search(ny, f.right + 1, sp.right, static_cast<int>(i));
      } else {
        search(ny, sp.left, sp.right, static_cast<int>(i));
      }
    }
  }

  const uint8_t* rows = pc::gfx::fillrows();
  const uint8_t c = static_cast<uint8_t>(pc::gfx::settings().fillcolour) & pc::gfx::colourmask();
  const bool solid = std::all_of(rows, rows + 8, [](uint8_t r) { return r == 0xFF; });
  const uint8_t* pattern = solid ? nullptr : spelledpattern(rows, c, w);
  for (const Span& sp : spans) {
    uint8_t* out = page + static_cast<size_t>(sp.y) * w + sp.left;
    if (solid)
      std::memset(out, c, sp.right - sp.left + 1);
    else
      std::memcpy(out, pattern + (sp.y & 7) * w + sp.left, sp.right - sp.left + 1);
  }
  pc::gfx::drawn(left, top, right, bottom);
}

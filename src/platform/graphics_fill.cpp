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
std::vector<int> todo;  // runs whose neighbours are still to be searched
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
  // in a run not taken. A run found waits in todo until the rows above and
  // below it have been searched; the last found is searched first, so that
  // the fill moves through the page in one direction for as long as it can.
  spans.clear();
  todo.clear();
  auto found = [&](uint64_t* t, const Span& sp) {
    take(t, sp.left, sp.right);
    todo.push_back(static_cast<int>(spans.size()));
    spans.push_back(sp);
  };
  const uint8_t* row = page + static_cast<size_t>(y) * w;
  found(takenrow(y, words), {y, runleft(row, x, b), runright(row, x, w, b), -1});
  // Finds the runs of row ny that touch run i (sp) and are not taken yet.
  auto search = [&](int ny, int i, const Span& sp, const Span& parent) {
    if (ny < 0 || ny >= h) return;
    const uint8_t* next = page + static_cast<size_t>(ny) * w;
    uint64_t* t = takenrow(ny, words);
    for (int p = sp.left; p <= sp.right;) {
      if (next[p] == b) {
        ++p;
      } else if (istaken(t, p)) {
        // Past the run and the border that ends it (the run this one was
        // found from is known without a search).
        const bool inparent = ny == parent.y && p >= parent.left && p <= parent.right;
        p = (inparent ? parent.right : firstfree(t, p) - 1) + 2;
      } else {
        // Past the first pixel, the pixel before p is the border.
        const int l = p == sp.left ? runleft(next, p, b) : p, r = runright(next, p, w, b);
        found(t, {ny, l, r, i});
        p = r + 2;
      }
    }
  };
  const Span none{-1, 0, -1, -1};
  while (!todo.empty()) {
    int i = todo.back();
    todo.pop_back();
    Span sp = spans[i];
    if (sp.from < 0) {
      search(sp.y - 1, i, sp, none);
      search(sp.y + 1, i, sp, none);
      continue;
    }
    const Span parent = spans[sp.from];
    search(parent.y, i, sp, parent);
    // Straight on, away from the parent: while the next row holds just the
    // same run, not yet taken, that run touches nothing but the runs before
    // and after it, and is taken without a search.
    const int dir = sp.y - parent.y;
    for (int ny = sp.y + dir; ny >= 0 && ny < h; ny += dir) {
      const uint8_t* next = page + static_cast<size_t>(ny) * w;
      const int n = sp.right - sp.left + 1;
      if ((sp.left > 0 && next[sp.left - 1] != b) || (sp.right < w - 1 && next[sp.right + 1] != b) ||
          std::memchr(next + sp.left, b, n))
        break;
      uint64_t* t = takenrow(ny, words);
      if (istaken(t, sp.left)) break;
      take(t, sp.left, sp.right);
      spans.push_back({ny, sp.left, sp.right, i});
      i = static_cast<int>(spans.size()) - 1;
      sp.y = ny;
    }
    search(sp.y + dir, i, sp, none);
  }

  // Paint: runs that follow each other in the page (whole rows, one after
  // the other) are painted as one stretch.
  const uint8_t* rows = pc::gfx::fillrows();
  const uint8_t c = static_cast<uint8_t>(pc::gfx::settings().fillcolour) & pc::gfx::colourmask();
  const bool solid = std::all_of(rows, rows + 8, [](uint8_t r) { return r == 0xFF; });
  const uint8_t* pattern = solid ? nullptr : spelledpattern(rows, c, w);
  const size_t band = static_cast<size_t>(8) * w;  // the page offsets of a pattern's 8 rows
  auto paint = [&](size_t from, size_t to) {
    if (solid) {
      std::memset(page + from, c, to - from);
      return;
    }
    for (size_t n; from < to; from += n) {
      n = std::min(to, (from / band + 1) * band) - from;
      std::memcpy(page + from, pattern + from % band, n);
    }
  };
  int top = y, bottom = y, left = x, right = x;
  size_t from = 0, to = 0;
  for (const Span& sp : spans) {
    top = std::min(top, sp.y);
    bottom = std::max(bottom, sp.y);
    left = std::min(left, sp.left);
    right = std::max(right, sp.right);
    const size_t start = static_cast<size_t>(sp.y) * w + sp.left, end = start + (sp.right - sp.left + 1);
    if (start == to) {
      to = end;
    } else if (end == from) {
      from = start;
    } else {
      paint(from, to);
      from = start;
      to = end;
    }
  }
  paint(from, to);
  pc::gfx::drawn(left, top, right, bottom);
}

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
// been filled once. ends holds a bit per pixel, set at both ends of each run
// taken into the region; the fill clears its own bits when it is done, so
// the next finds them all clear: a fill touches only the rows it fills and
// their neighbours.
std::vector<uint64_t> ends;
int endsw = 0, endsh = 0;
std::vector<Span> spans;
std::vector<int> todo;  // runs whose neighbours are still to be searched
std::vector<uint8_t> patternrows;  // the pattern spelled out over 8 screen rows
uint8_t patternkey[10] = {};      // its rows, colour and width (in 64ths), as spelled out

bool isend(const uint64_t* t, int x) { return (t[x >> 6] >> (x & 63)) & 1; }

// Marks the ends of run sp in its row's bits t, or clears them.
void markends(uint64_t* t, const Span& sp, bool on) {
  for (int x : {sp.left, sp.right}) {
    const uint64_t bit = 1ull << (x & 63);
    t[x >> 6] = on ? t[x >> 6] | bit : t[x >> 6] & ~bit;
  }
}

// The first end from x on (there is one): sixty-four pixels a step.
int nextend(const uint64_t* t, int x) {
  for (;; x = (x & ~63) + 64) {
    const uint64_t word = t[x >> 6] & (~0ull << (x & 63));
    if (word) return (x & ~63) + __builtin_ctzll(word);
  }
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
  if (w != endsw || h != endsh) {
    ends.assign(static_cast<size_t>(words) * h, 0);
    endsw = w;
    endsh = h;
  }
  auto rowends = [&](int ry) { return &ends[static_cast<size_t>(ry) * words]; };

  // The region is made of whole runs: a run is taken, all of it, the moment
  // it is found, so a pixel is taken if and only if the run it lies in has
  // its ends marked. A run found waits in todo until the rows above and
  // below it have been searched; the last found is searched first, so that
  // the fill moves through the page in one direction for as long as it can.
  spans.clear();
  todo.clear();
  auto take = [&](const Span& sp) {
    markends(rowends(sp.y), sp, true);
    spans.push_back(sp);
  };
  auto found = [&](const Span& sp) {
    todo.push_back(static_cast<int>(spans.size()));
    take(sp);
  };
  const uint8_t* row = page + static_cast<size_t>(y) * w;
  found({y, runleft(row, x, b), runright(row, x, w, b), -1});
  // Finds the runs of row ny that touch run i (sp) and are not taken yet.
  auto search = [&](int ny, int i, const Span& sp, const Span& parent) {
    if (ny < 0 || ny >= h) return;
    const uint8_t* next = page + static_cast<size_t>(ny) * w;
    const uint64_t* t = rowends(ny);
    for (int p = sp.left; p <= sp.right;) {
      if (next[p] == b) {
        ++p;
      } else if (ny == parent.y && p >= parent.left && p <= parent.right) {
        p = parent.right + 2;  // past the run this one was found from, and its border
      } else {
        // Past the first pixel, the pixel before p is the border: p starts its run.
        const int l = p == sp.left ? runleft(next, p, b) : p;
        if (isend(t, l)) {
          // Taken: past the run (its end is the next marked pixel, unless it
          // is one pixel long) and the border after it.
          const bool single = l == w - 1 || next[l + 1] == b;
          p = (single ? l : nextend(t, l + 1)) + 2;
        } else {
          const int r = runright(next, p, w, b);
          found({ny, l, r, i});
          p = r + 2;
        }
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
          std::memchr(next + sp.left, b, n) || isend(rowends(ny), sp.left))
        break;
      sp.y = ny;
      sp.from = i;
      i = static_cast<int>(spans.size());
      take(sp);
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
    markends(rowends(sp.y), sp, false);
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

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

// A seed carries the run it was found from, which needs no search again.
struct Seed {
  int x, y;
  int fromy, fromleft, fromright;
};

// Kept between calls so that a fill does not allocate once the screen has
// been filled once. A fill visits only the rows it fills and their
// neighbours: taken holds a bit per pixel taken into the region, and a row's
// bits are cleared when the fill first comes to it (its Row holds the number
// of the fill that last cleared it), never the whole page.
struct Row {
  uint32_t fill = 0;
  int lo = 0, hi = -1;  // the first and last pixel taken in the row, if any
};
std::vector<uint64_t> taken;
std::vector<Row> rowinfo;
uint32_t fillnumber = 0;
int takenw = 0, takenh = 0;
std::vector<Span> spans;
std::vector<Seed> seeds;
std::vector<uint8_t> patternrows;  // the pattern spelled out over 8 screen rows
uint8_t patternkey[10] = {};      // its rows, colour and width (in 64ths), as spelled out

uint64_t* takenrow(int y, int words) {
  uint64_t* t = &taken[static_cast<size_t>(y) * words];
  Row& r = rowinfo[y];
  if (r.fill != fillnumber) {
    r = Row{fillnumber, 0, -1};
    std::memset(t, 0, sizeof(uint64_t) * words);
  }
  return t;
}

bool istaken(const uint64_t* t, int x) { return (t[x >> 6] >> (x & 63)) & 1; }

// The first pixel from x to last (inclusive) whose taken bit is `bit`, or
// last + 1: sixty-four pixels a step, and only within the row's taken
// pixels' bounds.
int findbit(const uint64_t* t, const Row& row, int x, int last, bool bit) {
  if (bit) {
    if (row.hi < x || row.lo > last) return last + 1;
    x = std::max(x, row.lo);
  } else if (x < row.lo || x > row.hi) {
    return x <= last ? x : last + 1;
  }
  while (x <= last) {
    uint64_t word = bit ? t[x >> 6] : ~t[x >> 6];
    word &= ~0ull << (x & 63);
    if (word) return std::min(last + 1, (x & ~63) + __builtin_ctzll(word));
    x = (x & ~63) + 64;
  }
  return last + 1;
}

// The last pixel from 0 to x (inclusive) that is taken, or -1.
int lasttaken(const uint64_t* t, const Row& row, int x) {
  if (row.lo > x) return -1;
  x = std::min(x, row.hi);
  for (int i = x >> 6; i >= 0; --i) {
    uint64_t word = t[i];
    if (i == x >> 6 && (x & 63) != 63) word &= (2ull << (x & 63)) - 1;
    if (word) return i * 64 + 63 - __builtin_clzll(word);
  }
  return -1;
}

void take(uint64_t* t, Row& row, int l, int r) {
  if (row.hi < row.lo) {
    row.lo = l;
    row.hi = r;
  } else {
    row.lo = std::min(row.lo, l);
    row.hi = std::max(row.hi, r);
  }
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
    rowinfo.assign(h, Row{});
    takenw = w;
    takenh = h;
    fillnumber = 1;
  }
  spans.clear();
  seeds.clear();
  seeds.push_back({x, y, -1, 0, -1});

  // Each pixel is taken once, as part of the widest open run of its row
  // (bounded by the border colour and by pixels already taken); the rows
  // above and below are searched for pieces still open. The border is found
  // with memchr/memrchr and the taken pixels sixty-four at a time, so a row
  // is crossed a machine word or more at a time rather than a pixel at a time.
  int top = y, bottom = y, left = x, right = x;
  while (!seeds.empty()) {
    Seed sd = seeds.back();
    seeds.pop_back();
    uint64_t* t = takenrow(sd.y, words);
    Row& info = rowinfo[sd.y];
    if (istaken(t, sd.x)) continue;
    const uint8_t* row = page + static_cast<size_t>(sd.y) * w;
    const void* shut = std::memchr(row + sd.x, b, w - sd.x);
    int r = shut ? static_cast<int>(static_cast<const uint8_t*>(shut) - row) - 1 : w - 1;
    r = findbit(t, info, sd.x, r, true) - 1;
    shut = memrchr(row, b, sd.x);
    int l = shut ? static_cast<int>(static_cast<const uint8_t*>(shut) - row) + 1 : 0;
    l = std::max(l, lasttaken(t, info, sd.x) + 1);
    take(t, info, l, r);
    spans.push_back({sd.y, l, r});
    left = std::min(left, l);
    right = std::max(right, r);
    top = std::min(top, sd.y);
    bottom = std::max(bottom, sd.y);
    for (int ny : {sd.y - 1, sd.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const uint8_t* next = page + static_cast<size_t>(ny) * w;
      const uint64_t* nt = takenrow(ny, words);
      const Row& ninfo = rowinfo[ny];
      // Each stretch not yet taken is searched for pieces free of the
      // border: one seed a piece. Of the run this one was found from, only
      // what lies beyond it.
      for (int p = findbit(nt, ninfo, l, r, false); p <= r;) {
        if (ny == sd.fromy && p >= sd.fromleft && p <= sd.fromright) {
          p = findbit(nt, ninfo, sd.fromright + 1, r, false);
          continue;
        }
        const int q = findbit(nt, ninfo, p, r, true) - 1;
        for (int nx = p; nx <= q;) {
          if (next[nx] == b) {
            nx++;
            continue;
          }
          seeds.push_back({nx, ny, sd.y, l, r});
          shut = std::memchr(next + nx, b, q - nx + 1);
          if (!shut) break;
          nx = static_cast<int>(static_cast<const uint8_t*>(shut) - next) + 1;
        }
        p = findbit(nt, ninfo, q + 1, r, false);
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

// Seeds that fill every region on every screen the game draws on. The game
// scales the outline down by dropping coordinates (x / 2, y / 2), which can
// split a region into parts that one seed no longer reaches, so each screen
// geometry is laid out here exactly as the game draws it and every part
// gets a seed, deep inside it.
#include <algorithm>
#include <deque>

#include "convert/convert.h"

namespace convert {

namespace {

struct geometry {
  int xdivisor, ydivisor, maxx, maxy;
};
// Full size (EGA, VGA, MCGA 640 x 480 uses the same area), Hercules, the
// 640 x 200 modes and CGA 320 x 200.
const geometry geometries[] = {{1, 1, 639, 349}, {1, 1, 639, 347}, {1, 2, 639, 199}, {2, 2, 319, 199}};

struct layout {
  geometry g;
  int width, height;          // the picture area, rows 0..picturebottom
  std::vector<uint8_t> ink;   // outline and frame
  std::vector<int> comp;      // component of each non-ink pixel, -1 for ink
  std::vector<int> depth;     // steps to the nearest ink
  int count = 0;
};

layout lay(const geometry& g, const outline& lines) {
  layout L;
  L.g = g;
  L.width = g.maxx + 1;
  L.height = picturebottom(static_cast<int16_t>(g.maxy)) + 1;
  L.ink.assign(static_cast<size_t>(L.width) * L.height, 0);
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < L.width && y < L.height) L.ink[y * L.width + x] = 1;
  };
  const int framebottom = messagetop(static_cast<int16_t>(g.maxy));
  for (int x = 0; x <= g.maxx; x++) set(x, 0), set(x, framebottom);
  for (int y = 0; y <= framebottom; y++) set(0, y), set(g.maxx, y);
  // The bottom limit as the game works it out from the header's (which we
  // write as the full-size limit, so every screen ends up with that).
  const int bottom = grfrules::bottomlimit(picturebottom(static_cast<int16_t>(g.maxy)), grfbottomlimit);
  for (int y = 0; y < std::min(bottom, grfrows); y++)
    for (int x = 0; x < grfrightlimit; x++)
      if (lines.at(x, y)) set(x / g.xdivisor, y / g.ydivisor);
  // Only the inside of the frame is picture; below it lies the message line.
  for (int x = 0; x < L.width; x++) L.ink[(L.height - 1) * L.width + x] = 1;

  // Components in four directions, as narrow as any flood fill can be.
  L.comp.assign(L.ink.size(), -1);
  std::vector<int> stack;
  for (int start = 0; start < static_cast<int>(L.ink.size()); start++) {
    if (L.ink[start] || L.comp[start] >= 0) continue;
    L.comp[start] = L.count;
    stack.push_back(start);
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      int x = p % L.width, y = p / L.width;
      const int next[4] = {x > 0 ? p - 1 : -1, x < L.width - 1 ? p + 1 : -1, y > 0 ? p - L.width : -1,
                           y < L.height - 1 ? p + L.width : -1};
      for (int q : next)
        if (q >= 0 && !L.ink[q] && L.comp[q] < 0) L.comp[q] = L.count, stack.push_back(q);
    }
    L.count++;
  }

  // Distance to the nearest ink, in eight directions.
  L.depth.assign(L.ink.size(), -1);
  std::deque<int> queue;
  for (int p = 0; p < static_cast<int>(L.ink.size()); p++)
    if (L.ink[p]) L.depth[p] = 0, queue.push_back(p);
  while (!queue.empty()) {
    int p = queue.front();
    queue.pop_front();
    int x = p % L.width, y = p / L.width;
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= L.width || ny >= L.height) continue;
        int q = ny * L.width + nx;
        if (L.depth[q] < 0) L.depth[q] = L.depth[p] + 1, queue.push_back(q);
      }
  }
  return L;
}

// The component a GRF point lands in on this layout, or -1.
int landsin(const layout& L, int x, int y) {
  int sx = x / L.g.xdivisor, sy = y / L.g.ydivisor;
  if (sx < 0 || sy < 0 || sx >= L.width || sy >= L.height) return -1;
  return L.comp[sy * L.width + sx];
}

}  // namespace

std::vector<seedpoint> chooseseeds(const outline& lines, const std::vector<int>& label,
                                   std::vector<seedpoint> seeds) {
  for (const geometry& g : geometries) {
    layout L = lay(g, lines);
    std::vector<bool> covered(L.count, false);
    for (const seedpoint& s : seeds) {
      int c = landsin(L, s.x, s.y);
      if (c >= 0) covered[c] = true;
    }
    // The deepest pixel of each uncovered component.
    std::vector<int> deepest(L.count, -1);
    for (int p = 0; p < static_cast<int>(L.comp.size()); p++) {
      int c = L.comp[p];
      if (c < 0 || covered[c]) continue;
      if (deepest[c] < 0 || L.depth[p] > L.depth[deepest[c]]) deepest[c] = p;
    }
    for (int c = 0; c < L.count; c++) {
      if (deepest[c] < 0) continue;
      // The top-left GRF pixel behind that screen pixel: every GRF pixel
      // behind a pixel that is not ink is itself not ink.
      int x = (deepest[c] % L.width) * g.xdivisor, y = (deepest[c] / L.width) * g.ydivisor;
      if (x >= grfrightlimit || y >= grfrows) continue;  // beyond the picture
      int l = label[y * grfwidth + x];
      if (l < 0) continue;  // ink, or a part that is to stay paper
      seeds.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), l});
    }
  }
  return seeds;
}

}  // namespace convert

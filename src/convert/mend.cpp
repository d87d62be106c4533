// Plain areas mended, so that a picture made here can be finished by eye:
// the picture is looked at as the PCX kit shows it on every screen of the
// game, cut into the grid of every level, and wherever two squares would
// show exactly the same pixels, all but the first get a small mark of black
// or white at a place of their own. Then the whole is looked at again, as a
// mark can change what another screen shows around it. With no two squares
// alike, no search order of the game's can leave twins apart.
#include <algorithm>
#include <cstring>
#include <map>

#include "convert/convert.h"
#include "devices/screeninfo.h"
#include "platform/pcxkit.h"
#include "platform/pcxshow.h"
#include "state/levels.h"

namespace convert {

namespace {

// The screens that show PCX pictures, by what differs between them: the
// kit's display type, and the last column and row the game uses, which lay
// out its grid.
struct shownscreen {
  int display;
  int16_t maxx, maxy;
};
const shownscreen shownscreens[] = {
    {pcxEGA_640x350x16, 639, 349},  // V, E, F
    {pcxEGA_640x200x16, 639, 199},  // L
    {pcxCGA_320x200x4, 319, 199},   // C
    {pcxCGA_640x200x2, 639, 199},   // G
    {pcxEGA_640x350x2, 639, 349},   // N; Q shows the picture the same, in black and white
    {pcxHERC_720x348x2, 639, 347},  // H
};

// A mark's size: at least two pixels each way, so that it never hides in a
// dither's single pixels.
constexpr int markw = 2, markh = 2;

uint32_t scramble(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

struct square {
  int left, top;
};

// The squares that look exactly like an earlier one (in reading order) on
// one screen at one grid. Only what lies inside a square's dashed lines
// counts: its top row and left column carry the same grid line everywhere.
std::vector<square> twins(const std::vector<uint8_t>& shown, int width, int n, int w, int h) {
  std::map<uint64_t, std::vector<square>> seen;
  std::vector<square> out;
  auto same = [&](const square& a, const square& b) {
    for (int dy = 1; dy < h; dy++)
      if (std::memcmp(&shown[static_cast<size_t>(a.top + dy) * width + a.left + 1],
                      &shown[static_cast<size_t>(b.top + dy) * width + b.left + 1], static_cast<size_t>(w - 1)) != 0)
        return false;
    return true;
  };
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) {
      const square s{c * w, r * h};
      uint64_t key = 1469598103934665603ull;
      for (int dy = 1; dy < h; dy++)
        for (int dx = 1; dx < w; dx++)
          key = (key ^ shown[static_cast<size_t>(s.top + dy) * width + s.left + dx]) * 1099511628211ull;
      std::vector<square>& bucket = seen[key];
      bool twin = false;
      for (const square& b : bucket) twin = twin || same(s, b);
      if (twin) out.push_back(s);
      else bucket.push_back(s);
    }
  return out;
}

}  // namespace

int mendplainareas(std::vector<uint8_t>& index, int width, int height, const std::array<int, 16>& palette) {
  std::vector<uint32_t> colours;
  for (int v : palette) colours.push_back(pc::egargb(v));
  int marks = 0;
  for (uint32_t round = 0; round < 24; round++) {
    int added = 0;
    for (size_t k = 0; k < std::size(shownscreens); k++) {
      const shownscreen& sc = shownscreens[k];
      std::vector<uint8_t> shown;
      int sw = 0, sh = 0;
      if (!pcx::showas(sc.display, width, height, index, colours, shown, sw, sh)) continue;
      for (uint8_t level = 0; level < levels.count; level++) {
        const int16_t n = levels[level].grid;
        const int w = gridsquarewidth(sc.maxx, n), h = gridsquareheight(sc.maxy, n);
        if (w - 1 <= markw || h - 1 <= markh || n * w > sw || n * h > sh) continue;
        for (const square& s : twins(shown, sw, n, w, h)) {
          const uint32_t at = scramble(static_cast<uint32_t>(s.top * width + s.left),
                                       static_cast<uint32_t>(k * 64 + level) + round * 4096u);
          const int x = s.left + 1 + static_cast<int>(at % static_cast<uint32_t>(w - 1 - markw));
          const int y = s.top + 1 + static_cast<int>((at >> 12) % static_cast<uint32_t>(h - 1 - markh));
          // Black on light colours, white on dark: the palette runs darkest first.
          const uint8_t under = index[static_cast<size_t>(y) * width + x];
          const uint8_t ink = lightness(egacolour(palette[under])) > 50.0f ? 0 : 15;
          for (int dy = 0; dy < markh; dy++)
            for (int dx = 0; dx < markw; dx++) index[static_cast<size_t>(y + dy) * width + x + dx] = ink;
          added++;
        }
      }
    }
    marks += added;
    if (added == 0) break;
  }
  return marks;
}

}  // namespace convert

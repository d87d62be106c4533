#include "platform/screen.h"

#include <algorithm>

#include "platform/graphicsstate.h"
#include "platform/png.h"

namespace pc {

namespace {

Screen thescreen;
std::string adapter = "vga";
Changes changes;
// More rectangles than this are merged into their bounding box: a present
// of a few larger areas costs less than one of many small ones.
constexpr size_t maxrects = 16;

bool touching(const Rect& a, const Rect& b) {
  return a.left <= b.right + 1 && b.left <= a.right + 1 && a.top <= b.bottom + 1 && b.top <= a.bottom + 1;
}

Rect unite(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The sixteen colours of the CGA's RGBI lines; brown is the monitor's dark yellow.
const uint32_t rgbi[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                           0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                           0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Colours 1..3 of the four CGA palettes, as RGBI numbers.
const int cgacolours[4][3] = {{10, 12, 14}, {11, 13, 15}, {2, 4, 6}, {3, 5, 7}};

const char* const adapters[] = {"vga", "ega", "ega64", "egamono", "cga",
                                "mcga", "herc", "ibm8514", "none"};

}  // namespace

namespace gfx {
Screen& mutablescreen() { return thescreen; }
const std::string& adaptername() { return adapter; }
}  // namespace gfx

const Screen& screen() { return thescreen; }

void mergerect(std::vector<Rect>& rects, Rect r, size_t most) {
  for (size_t i = 0; i < rects.size();) {
    if (touching(rects[i], r)) {
      r = unite(rects[i], r);
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  rects.push_back(r);
  if (rects.size() > most) {
    Rect all = rects[0];
    for (const Rect& c : rects) all = unite(all, c);
    rects.assign(1, all);
  }
}

void markchanged(int page, Rect r) {
  Screen& s = thescreen;
  if (page != s.visual) return;
  ++s.version;
  if (changes.whole) return;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, s.width - 1);
  r.bottom = std::min(r.bottom, s.height - 1);
  if (r.left > r.right || r.top > r.bottom) return;
  mergerect(changes.rects, r, maxrects);
}

void markallchanged() {
  ++thescreen.version;
  changes.whole = true;
  changes.rects.clear();
}

Changes takechanges() {
  Changes out = std::move(changes);
  changes = Changes();
  return out;
}

bool setadapter(const std::string& name) {
  for (const char* a : adapters) {
    if (name == a) {
      adapter = name;
      return true;
    }
  }
  return false;
}

uint32_t egargb(int value) {
  auto channel = [value](int primary, int secondary) {
    return static_cast<uint32_t>(0x55 * (2 * ((value >> primary) & 1) + ((value >> secondary) & 1)));
  };
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

uint32_t colourrgb(int colour) {
  const Screen& s = thescreen;
  switch (s.model) {
    case ColourModel::Ega16:
      return egargb(s.palette[colour & 15]);
    case ColourModel::Cga4:
      colour &= 3;
      if (colour == 0) return rgbi[s.cgabackground & 15];
      return rgbi[cgacolours[s.cgapalette & 3][colour - 1]];
    case ColourModel::Mono2:
      break;
  }
  return (colour & 1) ? 0xFFFFFF : 0x000000;
}

std::vector<uint32_t> currentpalette() {
  std::vector<uint32_t> out;
  for (int c = 0; c < thescreen.colours; ++c) out.push_back(colourrgb(c));
  return out;
}

void visiblergb(std::vector<uint32_t>& out) {
  const Screen& s = thescreen;
  size_t n = static_cast<size_t>(s.width) * s.height;
  out.resize(n);
  if (s.pages.empty() || s.visual >= static_cast<int>(s.pages.size())) {
    std::fill(out.begin(), out.end(), 0);
    return;
  }
  uint32_t lut[256];
  for (int c = 0; c < 256; ++c) lut[c] = colourrgb(c & (s.colours - 1));
  const uint8_t* src = s.pages[s.visual].data();
  uint32_t* dst = out.data();
  for (size_t i = 0; i < n; ++i) dst[i] = lut[src[i]];
}

bool writescreenshot(const std::string& path, std::string* error) {
  const Screen& s = thescreen;
  if (s.pages.empty() || s.visual >= static_cast<int>(s.pages.size())) {
    if (error != nullptr) *error = path + ": no screen was ever shown";
    return false;
  }
  return writeindexedpng(path, s.width, s.height, s.pages[s.visual].data(), currentpalette(), error);
}

void setcgapalette(int palette) {
  if (thescreen.model != ColourModel::Cga4) return;
  thescreen.cgapalette = palette & 3;
  markallchanged();
}

void setegapalette(const uint8_t values[16]) {
  if (thescreen.model != ColourModel::Ega16) return;
  for (int i = 0; i < 16; ++i) thescreen.palette[i] = values[i] & 63;
  markallchanged();
}

}  // namespace pc

/*
 * Keeps the one emulated screen, the adapter name and a record of what has changed since that
 * record was last taken. Callers report changed rectangles through markchanged, which clips them
 * and merges neighbours; takechanges hands the record over and starts an empty one. A palette
 * change can alter pixels anywhere, so the palette setters mark the whole screen instead.
 * visiblergb turns the visible page of colour numbers into RGB, using colourrgb for the palette of
 * the current model.
 */
#include "platform/private/screen.h"

#include <algorithm>

#include "platform/graphics.h"
#include "platform/private/graphicsstate.h"

namespace pc {

namespace {

Screen thescreen;
std::string adapter = "vga";
Changes changes;
// More rectangles than this are merged into their bounding box: a present
// of a few larger areas costs less than one of many small ones.
constexpr size_t maxrects = 16;

// Edges are inclusive, so the + 1 also joins rectangles that merely lie side by side: one ending
// at column 9 touches one starting at 10, but not one starting at 11.
bool touching(const Rect& a, const Rect& b) {
  return a.left <= b.right + 1 && b.left <= a.right + 1 && a.top <= b.bottom + 1 && b.top <= a.bottom + 1;
}

Rect unite(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The adapters a machine may have, as --adapter names them; detection
// reports the best mode of what it finds. Without one it finds nothing.
const gfx::Adapter adapters[] = {
    {"vga", VGA, VGAHI},        {"ega", EGA, EGAHI},      {"ega64", EGA64, EGA64HI},
    {"egamono", EGAMONO, EGAMONOHI}, {"cga", CGA, CGAHI}, {"mcga", MCGA, MCGAHI},
    {"herc", HERCMONO, HERCMONOHI}, {"ibm8514", IBM8514, 0}, {"none", grNotDetected, 0},
};

}  // namespace

namespace gfx {
Screen& mutablescreen() { return thescreen; }
const std::string& adaptername() { return adapter; }

const Adapter* findadapter(const std::string& name) {
  for (const Adapter& a : adapters)
    if (name == a.name) return &a;
  return nullptr;
}
}  // namespace gfx

const Screen& screen() { return thescreen; }

void mergerect(std::vector<Rect>& rects, Rect r, size_t most) {
  for (size_t i = 0; i < rects.size();) {
    if (touching(rects[i], r)) {
      r = unite(rects[i], r);
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
      // The grown rectangle may now touch ones already passed over, so the search starts again.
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
  // Drawing on a hidden page leaves the picture as it was, so it counts as no change.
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
  // Moving from the record leaves its whole flag as it was; without a fresh one, a single full
  // change would be reported for ever.
  changes = Changes();
  return out;
}

bool setadapter(const std::string& name) {
  if (gfx::findadapter(name) == nullptr) return false;
  adapter = name;
  return true;
}

std::string adapternames() {
  std::string out;
  for (const gfx::Adapter& a : adapters) out += (out.empty() ? "" : ", ") + std::string(a.name);
  return out;
}

uint32_t colourrgb(int colour) {
  const Screen& s = thescreen;
  switch (s.model) {
    case ColourModel::Ega16:
      return egargb(s.palette[colour & 15]);
    case ColourModel::Cga4:
      colour &= 3;
      if (colour == 0) return rgbicolour(s.cgabackground);
      // Colour 0 is the background, so the palette's entries hold colours 1 to 3: colour 2 reads
      // entry 1.
      return rgbicolour(cgapalettecolours[s.cgapalette & 3][colour - 1]);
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
  // The mask keeps a stray byte within the palette and works because colours is a power of two:
  // with 16 colours, byte 19 shows as colour 3. The table covers all 256 byte values, so the loop
  // below needs no range check.
  for (int c = 0; c < 256; ++c) lut[c] = colourrgb(c & (s.colours - 1));
  const uint8_t* src = s.pages[s.visual].data();
  uint32_t* dst = out.data();
  for (size_t i = 0; i < n; ++i) dst[i] = lut[src[i]];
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

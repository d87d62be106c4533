// The screen behind the graphics library: pages of colour numbers, the
// palette in force, and what the backends need to show or save it.
#pragma once
#include "platform/private/internal.h"
#include <cstdint>
#include <string>
#include <vector>

#include "platform/egacolours.h"

namespace pc {

// How the colour numbers of the mode in force turn into light.
enum class ColourModel { Ega16, Cga4, Mono2 };

struct Screen {
  bool open = false;   // between initgraph and closegraph
  int driver = 0, mode = 0;
  int width = 0, height = 0;  // full resolution of the mode
  int colours = 0;            // 2, 4 or 16
  int pagecount = 0;
  ColourModel model = ColourModel::Mono2;
  std::vector<std::vector<uint8_t>> pages;  // [page][y * width + x]
  int active = 0, visual = 0;
  uint8_t palette[16] = {};  // EGA 6-bit values (rgbRGB), sixteen-colour modes
  int cgapalette = 0;        // CGAC0..CGAC3 in the four-colour mode
  int cgabackground = 0;     // RGBI colour 0..15 of entry 0 in the four-colour mode
  uint64_t version = 0;      // bumped by every change to what is visible
};

// A rectangle of pixels, both corners included.
struct Rect {
  int left, top, right, bottom;
};

// What changed on the visible page since a backend last took the changes:
// a few rectangles, or the whole screen (a new mode, page or palette).
struct Changes {
  bool whole = false;
  std::vector<Rect> rects;
  bool empty() const { return !whole && rects.empty(); }
};
// Adds r to a list of rectangles, folded into any that it touches; past
// `most` rectangles the list becomes their bounding box.
void mergerect(std::vector<Rect>& rects, Rect r, size_t most);

// Drawing calls this for the part of a page it wrote (clipped to the screen).
void markchanged(int page, Rect r);
// The whole visible screen counts as changed.
void markallchanged();
// Hands the changes to the backend that shows them and starts afresh.
Changes takechanges();

const Screen& screen();

// The adapter that detectgraph finds, by its name in adapternames() (vga
// unless set). False for an unknown name.
bool setadapter(const std::string& name);
// The adapters' names, "vga, ega, ...", for the options' help.
std::string adapternames();

// 0xRRGGBB of a colour number of the mode as it shows now.
uint32_t colourrgb(int colour);
// The visible page as 0xRRGGBB pixels, width * height of them.
void visiblergb(std::vector<uint32_t>& out);
// The RGB palette of the colour numbers 0..colours-1 as they show now.
std::vector<uint32_t> currentpalette();


// For the PCX kit: choose CGAC0..CGAC3 in the four-colour mode without
// clearing the screen or touching the drawing settings.
void setcgapalette(int palette);
// For the PCX kit: all sixteen EGA palette values (rgbRGB) at once.
void setegapalette(const uint8_t values[16]);

}  // namespace pc

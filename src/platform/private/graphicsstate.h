// What the graphics library keeps between calls, shared by its source files
// (drawing, fills, text, the screen). Not for the game: it calls graphics.h.
#pragma once
#include "platform/private/internal.h"
#include <cstdint>
#include <string>
#include "platform/private/screen.h"

namespace pc {
namespace gfx {

struct Settings {
  int result = 0;  // for graphresult
  int colour = 0;
  int bkcolour = 0;
  int linestyle = 0;
  unsigned linepattern = 0xFFFF;
  int thickness = 1;
  int fillpattern = 1;  // fill_patterns
  int fillcolour = 0;
  uint8_t userfill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int textdirection = 0;
  int textsize = 1;
  int hjust = 0, vjust = 2;
};

// An adapter that --adapter can name, and what detectgraph then finds.
struct Adapter {
  const char* name;
  int driver, mode;
};
const Adapter* findadapter(const std::string& name);  // null for an unknown name

Screen& mutablescreen();
const std::string& adaptername();  // as set by setadapter
Settings& settings();

// The 8 rows of the fill pattern in force.
const uint8_t* fillrows();

// The page drawing goes to; null when graphics is not open.
uint8_t* activepage();
// Call after drawing with the rectangle written: marks it changed on the
// active page (shown at once when that page is the visible one).
void drawn(int left, int top, int right, int bottom);
inline uint8_t colourmask() { return static_cast<uint8_t>(mutablescreen().colours - 1); }

// One glyph of the 8x8 font, top row first, bit 7 leftmost; blank for
// characters outside 32..126.
const uint8_t* glyph(unsigned char c);

}  // namespace gfx
}  // namespace pc

// Video start-up, the screen metrics every drawing part reads, and the
// fatal-error exit.
#pragma once
#include <cstdint>

struct screeninfotype {
  int16_t graphdriver;
  int16_t graphmode;
  int16_t numcolours;
  int16_t maxx, maxy;  // at most 639 and 349
  int16_t midx, midy;
  int16_t charheight;
  uint16_t backcolour;  // 0
  uint16_t maxcolour;   // numcolours - 1
  uint16_t xscale;      // 2 in the 320-pixel mode
  uint16_t yscale;      // 2 in the 200-line modes
  uint8_t colourclass;  // 0 sixteen colours, 1 two colours, 2 CGA four colours
  uint8_t secondpage;
  int16_t pcxdisplay;   // -99: no PCX in this mode
};

extern screeninfotype screeninfo;

// The message line is the band of 13 rows at the bottom of every screen,
// framed, its top edge on row maxy - 12. The picture, the grid, the title's
// fan and the mouse pointer use the rows down to maxy - 11, the first row
// inside that frame, which the band covers again when it is drawn.
constexpr int16_t messagetop(int16_t maxy) { return static_cast<int16_t>(maxy - 12); }
constexpr int16_t picturebottom(int16_t maxy) { return static_cast<int16_t>(maxy - 11); }

// The size of each square of a grid of n x n over the picture: the last
// column and the rows below the last square row are left over.
constexpr int16_t gridsquarewidth(int16_t maxx, int16_t n) { return static_cast<int16_t>(maxx / n); }
constexpr int16_t gridsquareheight(int16_t maxy, int16_t n) {
  return static_cast<int16_t>(picturebottom(maxy) / n - 1);
}

void videosetup(int argc, char** argv);

// The board: the grid of each level, the square table, the image buffers of
// a puzzle, and the few drawing operations that move squares about.
#include "game/board.h"

#include <cstdlib>

#include "devices/errorexit.h"
#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "state/levels.h"
#include "platform/clock.h"
#include "platform/graphics.h"

int16_t gridcols, gridrows, squarewidth, squareheight;
squaretype squares[10][10];

void* hdash;
void* hsave;
void* vdash;
void* vsave;
void* squarebuf1;
void* squarebuf2;

namespace {

void* allocorexit(unsigned size) {
  void* p = std::malloc(size);
  if (p == nullptr) errorexit(1);
  return p;
}

void freebuffer(void*& p) {
  if (p != nullptr) std::free(p);
  p = nullptr;
}

// Draws a dashed line over a cleared strip at the top left, keeps it in
// image, and XORs it away again so the strip is back to colour 0.
void makedash(void* image, int x2, int y2) {
  bar(0, 0, x2, y2);
  line(0, 0, x2, y2);
  getimage(0, 0, x2, y2, image);
  putimage(0, 0, image, XOR_PUT);
}

}  // namespace

void setgrid(uint8_t level) {
  if (level >= levels.count) level = static_cast<uint8_t>(levels.count - 1);  // no grid beyond the last
  gridcols = levels[level].grid;
  gridrows = levels[level].grid;
  squarewidth = gridsquarewidth(screeninfo.maxx, gridcols);
  squareheight = gridsquareheight(screeninfo.maxy, gridrows);
}

// The buffers are made and released apart from the puzzle's loop, which
// waits (similar.cpp's samepixels says why).
[[gnu::noinline]] void allocimages() {
  setlinestyle(DASHED_LINE, 0, NORM_WIDTH);

  unsigned hsize = imagesize(0, 0, squarewidth, 0);
  hdash = allocorexit(hsize);
  hsave = allocorexit(hsize);
  makedash(hdash, squarewidth, 0);

  unsigned vsize = imagesize(0, 0, 0, squareheight);
  vdash = allocorexit(vsize);
  vsave = allocorexit(vsize);
  makedash(vdash, 0, squareheight);

  unsigned ssize = imagesize(0, 0, squarewidth, squareheight);
  squarebuf1 = allocorexit(ssize);
  squarebuf2 = allocorexit(ssize);

  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setfillstyle(EMPTY_FILL, screeninfo.maxcolour);
}

[[gnu::noinline]] void releaseimages() {
  freebuffer(hdash);
  freebuffer(vdash);
  freebuffer(hsave);
  freebuffer(vsave);
  freebuffer(squarebuf1);
  freebuffer(squarebuf2);
}

void placesquare(int16_t col, int16_t row) {
  squaretype& s = squares[col][row];
  s.left = static_cast<int16_t>(col * squarewidth);
  s.top = static_cast<int16_t>(row * squareheight);
  s.right = static_cast<int16_t>(s.left + squarewidth - 1);
  s.bottom = static_cast<int16_t>(s.top + squareheight - 1);
}

void exchangesquares(uint8_t mode, int16_t c1, int16_t r1, int16_t c2, int16_t r2) {
  squaretype& p = squares[c1][r1];
  squaretype& q = squares[c2][r2];
  if (mode == 0 && p.piece == q.piece) return;

  int16_t piece = p.piece;
  p.piece = q.piece;
  q.piece = piece;

  if (mode == 1) {
    setvisualpage(1);
    setactivepage(0);
  }
  getimage(p.left, p.top, p.right, p.bottom, squarebuf1);
  getimage(q.left, q.top, q.right, q.bottom, squarebuf2);
  if (mode == 1) setactivepage(1);
  putimage(q.left, q.top, squarebuf1, COPY_PUT);
  putimage(p.left, p.top, squarebuf2, COPY_PUT);
  if (mode == 1) {
    setactivepage(0);
    setvisualpage(0);
  }
}

void flashsquare(int16_t col, int16_t row) {
  const squaretype& s = squares[col][row];
  getimage(s.left, s.top, s.right, s.bottom, squarebuf1);
  putimage(s.left, s.top, squarebuf1, NOT_PUT);
  delay(200);
  putimage(s.left, s.top, squarebuf1, COPY_PUT);
}

void markselection() {
  const squaretype& s = squares[gamestate.selectcol][gamestate.selectrow];
  int x = s.left, y = s.top;
  int hw = squarewidth / 2, hh = squareheight / 2;
  getimage(x, y + hh, x + squarewidth, y + hh, hsave);
  getimage(x + hw, y, x + hw, y + squareheight, vsave);
  putimage(x, y + hh, hdash, COPY_PUT);
  putimage(x + hw, y, vdash, COPY_PUT);
}

void unmarkselection() {
  const squaretype& s = squares[gamestate.selectcol][gamestate.selectrow];
  int x = s.left, y = s.top;
  int hw = squarewidth / 2, hh = squareheight / 2;
  putimage(x, y + hh, hsave, COPY_PUT);
  putimage(x + hw, y, vsave, COPY_PUT);
}

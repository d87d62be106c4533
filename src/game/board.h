// The board: the grid of the current level, the square table and the image
// buffers of a puzzle, and the drawing operations on squares.
#pragma once
#include <cstdint>

struct squaretype {
  int16_t left, top, right, bottom;
  int16_t home;   // the piece that belongs here
  int16_t piece;  // the piece shown here now
  int16_t saved;  // piece, kept while the view unscrambles
};

extern int16_t gridcols, gridrows, squarewidth, squareheight;
extern squaretype squares[10][10];  // [column][row]

// The image buffers of one puzzle (graphics-library images).
extern void* hdash;
extern void* hsave;
extern void* vdash;
extern void* vsave;
extern void* squarebuf1;
extern void* squarebuf2;

// Sets the grid of a level (a row of the level table) from the screen metrics.
void setgrid(uint8_t level);
void allocimages();
void releaseimages();  // in the order hdash, vdash, hsave, vsave, squarebuf1, squarebuf2
// The rectangle of a square in the grid of the current level.
void placesquare(int16_t col, int16_t row);
// Exchanges the images and piece numbers of two squares. mode 0 is play: on
// page 0, and nothing happens when both show the same piece (look-alikes
// need no move). mode 1 copies page 0 to page 1 while page 1 is shown: it is
// only ever called with one square for both, so the swap of numbers is a
// no-op and the image lands where it came from, only on the other page.
void exchangesquares(uint8_t mode, int16_t c1, int16_t r1, int16_t c2, int16_t r2);
void flashsquare(int16_t col, int16_t row);
void markselection();
void unmarkselection();

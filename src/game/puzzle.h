// One puzzle: its start and scramble, look-alike squares, play input,
// scoring and end, and the view of the solved picture.
#pragma once
#include <cstdint>

bool startpuzzle();
// The square table filled for the grid, and the grid lines laid over the picture.
void laygrid();
void findsimilar();
uint8_t squaresalike(int16_t c1, int16_t r1, int16_t c2, int16_t r2);
uint8_t playinput();
void selectsquare();
void blinkcursor();
void showstatus();
uint8_t checksolved();
void viewpicture();

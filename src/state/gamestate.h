// The one record of the game's flags, counters and the current picture.
#pragma once
#include <cstdint>
#include <string>

struct gamestatetype {
  uint8_t pictureok;
  uint8_t quit;
  uint8_t newpicture;
  uint8_t level;  // a row of the level table (state/levels.h)
  uint8_t puzzleover;
  uint8_t selected;
  uint8_t picturesource;  // 1 GRF, 0 PCX
  uint8_t mouseinuse;
  uint8_t flashcursor;
  uint8_t soundon;
  int16_t score;
  int16_t swaps;
  int16_t views;
  int16_t cursorcol, cursorrow;
  int16_t selectcol, selectrow;
  uint16_t lastkey;
  // The file name of the current picture. Kept whole, whatever its length:
  // the menus show it cut to what a slot holds.
  std::string picturename;
};

extern gamestatetype gamestate;


// GRF, the game's own picture format: a run-length coded one-bit outline
// followed by flood-fill seeds for every colour class. See docs/grf.md.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct grfheadertype {
  int16_t datalength;
  uint8_t reserved2, reserved3;
  int16_t firstx, starty;
  int16_t guard1, guard2;
  uint8_t reserved12;
  uint8_t background;
  int16_t guard3, guard4;
  int16_t rightlimit, bottomlimit;
  uint8_t palette[16];
  uint8_t cgapalette, cgabackground;
  char stamp[14];
  uint8_t namecheck1, reserved55, namecheck2, reserved57, namecheck3, reserved59, namecheck4;
  uint8_t reserved61[3];
};
struct grffilltype {
  int16_t x, y;
  uint8_t colour, shade, pattern;
};
#pragma pack(pop)
static_assert(sizeof(grfheadertype) == 64, "GRF header is 64 bytes");
static_assert(sizeof(grffilltype) == 7, "GRF fill record is 7 bytes");

void drawgrf(const char* message, const char* filename, int16_t ink, int16_t paper,
             int16_t xdivisor, uint8_t ydivisor, uint8_t colourclass);

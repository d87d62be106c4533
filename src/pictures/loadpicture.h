// Drawing the current picture from its GRF or PCX file.
#pragma once
#include <cstdint>

extern uint8_t pcxbuffer[12000];
extern uint8_t pcxpalette[64];

void loadpicture(const char* filename);
uint8_t showpcx(const char* filename);

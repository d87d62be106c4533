// The PCX display kit: reads ZSoft PCX files and shows them in the video
// mode in use. Every call returns 0 on success, non-zero on failure.
#pragma once
#include <cstdint>

// Display types, by the kit's numbering.
enum pcx_display_types {
  pcxCGA_320x200x4 = 0, pcxCGA_640x200x2 = 1, pcxEGA_320x200x16 = 2,
  pcxEGA_640x200x16 = 3, pcxEGA_640x350x2 = 4, pcxEGA_640x350x16 = 5,
  pcxVGA_640x480x2 = 6, pcxVGA_640x480x16 = 7, pcxVGA_320x200x256 = 8,
  pcxHERC_720x348x2 = 9
};

int pcx_setbuffer(void* buffer, unsigned size);
int pcx_hercconfig(int config);
int pcx_setdisplay(int displaytype);
int pcx_getfilepalette(int displaytype, const char* filename, uint8_t* palette);
int pcx_setpalette(const uint8_t* palette);
int pcx_displayfile(const char* filename, int x, int y, int page);

// The resident mouse driver behind software interrupt 0x33: the functions a
// program calls, and the side the backends feed with what the hardware did.
// Positions are in mouse units: x counts half pixels in the 320-pixel mode.
#pragma once
#include <cstdint>

namespace pc {

// The user handler that function 12 installs: event bits, buttons, x, y.
using mouseuserhandler = void (*)(uint16_t events, uint16_t buttons, uint16_t x, uint16_t y);

// Program side, one function per driver call.
void mousedrv_reset(uint16_t* present, uint16_t* buttons);  // function 0
void mousedrv_show();                                       // function 1
void mousedrv_hide();                                       // function 2
void mousedrv_moveto(int x, int y);                         // function 4
void mousedrv_xrange(int min, int max);                     // function 7
void mousedrv_yrange(int min, int max);                     // function 8
void mousedrv_sethandler(uint16_t mask, mouseuserhandler handler);  // function 12

// Backend side.
void mousedrv_setpresent(bool present);  // --no-mouse: no driver answers
bool mousedrv_present();
// The pointer is at (x, y) with these buttons down (bit 0 left, 1 right,
// 2 middle): one driver call with the bits of what changed.
void mousedrv_update(int x, int y, unsigned buttons);
// One raw driver call with the given event bits (the script's mouse line).
void mousedrv_raw(unsigned events, int x, int y);
// Mouse units per screen pixel across: 2 in the 320-pixel mode, else 1.
int mousedrv_xunits();
// For drawing the pointer: whether it shows, and where (mouse units).
bool mousedrv_visible();
void mousedrv_position(int* x, int* y);
unsigned mousedrv_buttons();
// How many times the program has put the pointer somewhere (function 4): a
// backend with a pointer of its own moves it there too when this changes.
unsigned mousedrv_moves();

// What the driver holds, for tests and for drawing: the installed handler
// and its mask, and the range in force (mouse units).
mouseuserhandler mousedrv_handler();
uint16_t mousedrv_mask();
void mousedrv_range(int* xmin, int* xmax, int* ymin, int* ymax);

// The BIOS data area's video-mode byte (0040:0049). Drivers of the time read
// it at a reset to size their virtual screen; here the reset sizes itself by
// the screen, and the byte is kept only because the program saves, sets and
// restores it around the reset.
extern uint8_t biosvideomode;

}  // namespace pc

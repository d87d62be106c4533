// Mouse and keyboard input: the mouse driver calls, the record the event
// handler writes, and the waits the other parts share.
#pragma once
#include <cstdint>

#include "platform/mousedriver.h"

struct mousestatetype {
  // Written by the handler, which the driver calls within the game's own
  // calls (never from another thread), so plain fields.
  uint16_t events;  // event bits of the last driver call; 0 once taken
  uint16_t buttons;
  uint16_t x;       // mouse units
  uint16_t y;       // pixels
};

struct mouseinfotype {
  uint16_t present;  // non-zero when a driver answered the reset
  uint16_t buttons;
};

extern mousestatetype mousestate;
extern mouseinfotype mouseinfo;

// The driver calls the handler for every event but movement in play, and for
// movement too in a menu, where the bar follows the pointer.
constexpr uint16_t playmask = 254;
constexpr uint16_t menumask = 255;

mouseinfotype* mousereset();
void mouseshow();
void mousehide();
void mousemoveto(int x, int y);
void mousexlimits(int min, int max);
void mouseylimits(int min, int max);
void mousesethandler(uint16_t mask, void (*handler)(uint16_t, uint16_t, uint16_t, uint16_t));
void mousehandler(uint16_t events, uint16_t buttons, uint16_t x, uint16_t y);
void mouselimits(uint8_t remember, int x1, int y1, int x2, int y2);
void mousesetup(int argc, char** argv);
void waitinput(uint8_t usemouse);
void flushkeys();
// One poll of the driver (function 3), during which pending mouse and
// keyboard input arrives as the interrupts of a PC would let it; then the
// event word.
uint16_t mouseevents();

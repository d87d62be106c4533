// Mouse and keyboard input: the mouse driver calls, the record the event
// handler writes, and the waits the other parts share.
#pragma once
#include <cstdint>

#include "platform/mousedriver.h"

struct mousestatetype {
  volatile uint16_t events;  // event bits of the last driver call; 0 once taken
  volatile uint16_t buttons;
  volatile uint16_t x;       // mouse units
  volatile uint16_t y;       // pixels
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

// The key words the game compares whole: the BIOS scan code in the high
// byte, the character in the low one.
constexpr uint16_t keyesc = 0x011B, keyenter = 0x1C0D, keyspace = 0x3920;
constexpr uint16_t keyup = 0x4800, keydown = 0x5000, keyleft = 0x4B00, keyright = 0x4D00;
constexpr uint16_t keyhome = 0x4700, keypgup = 0x4900, keyend = 0x4F00, keypgdn = 0x5100;
constexpr uint16_t keybigv = 0x2F56, keysmallv = 0x2F76;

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

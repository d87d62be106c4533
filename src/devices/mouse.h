// Mouse and keyboard input: the mouse driver calls, the record the event
// handler writes, and the waits the other parts share.
#pragma once
#include <cstdint>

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
// One poll of the event word: lets pending mouse and keyboard input arrive
// (an interrupt would, on a PC), then returns the word.
uint16_t mouseevents();

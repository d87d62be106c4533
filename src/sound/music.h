// The music macro player and the speaker operations.
#pragma once
#include <cstdint>

struct tuneentry {
  uint16_t note;      // index into notefreq, 0 silence
  uint16_t duration;  // units of about 9.89 ms
};

struct musicstatetype {
  uint8_t octave;  // octave * 12
  uint16_t ontime, offtime;
  uint16_t wholenote;
  uint16_t articulation;
  uint16_t background;
  int16_t remaining;
  const tuneentry* current;
  uint16_t entrycount;
  int16_t timeleft;
  void (*savedtick)();
};

extern musicstatetype musicstate;
extern const uint16_t notefreq[121];
extern tuneentry tunebuffer[256];
extern uint16_t tunelength;  // entries that the last playtune appended
extern uint16_t unitloops;   // busy-loop iterations of one delay unit

uint16_t playtune(const char* tune);
uint16_t setspeaker(uint16_t on);
uint16_t setfrequency(uint16_t hertz);
uint16_t playtone(uint16_t hertz, uint16_t units);
void waitunits(uint16_t units);
uint16_t calibratedelay();
// The background player's timer-tick handler (interrupt 0x1C).
void tunetick();

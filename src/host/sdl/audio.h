// The speaker's sound through SDL audio, for the window backend.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"

namespace pc {
bool startaudio();  // false when there is no sound device: the game runs on, silent
void stopaudio();
// The window calls this when it rests. After a while of silence the sound
// device is let go, since its thread would wake the machine dozens of times a
// second for nothing; the next tone takes it up again, and the tone and what
// follows it are moved by the time that takes, so every length is kept.
void audioidle(double nowms);
// ms of silence after which the sound device is let go.
constexpr double audioidlems = 2000;

// How the speaker's changes were placed in the device's stream: the
// latency is from a change to its sound leaving the program (the device's
// own output buffering comes on top); the margin is how far beyond what the
// device had already been given it landed. For tests and sound set-ups.
struct AudioTiming {
  int rate = 0, buffer = 0;  // samples per second and per callback
  int changes = 0;
  int nudges = 0;  // notes started a little early or late to follow the device
  int jumps = 0;   // changes moved at once: the device stalled or raced
  int lastjump = -1;  // the last change that jumped, counted from 0
  double minlatencyms = 0, maxlatencyms = 0, minmarginms = 0;
};
AudioTiming audiotiming();
}  // namespace pc

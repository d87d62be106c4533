// The speaker's sound through SDL audio, for the window backend.
#pragma once

namespace pc {
bool startaudio();  // false when there is no sound device: the game runs on, silent
void stopaudio();

// Where the speaker's changes landed, ahead of the end of what the device
// had been given: a change sounds that much later plus the device's own
// buffering. For tests and for checking a sound setup.
struct AudioTiming {
  int rate = 0, buffer = 0;  // samples per second and per callback
  int changes = 0, resyncs = 0;
  double minaheadms = 0, maxaheadms = 0;
};
AudioTiming audiotiming();
}  // namespace pc

// The speaker's sound through SDL audio, for the window backend.
#pragma once

namespace pc {
bool startaudio();  // false when there is no sound device: the game runs on, silent
void stopaudio();
}  // namespace pc

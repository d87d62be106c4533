// The speaker through Web Audio: the same band-limited renderer as the
// window's sound, rendered on the game's side and handed to the page's audio
// worklet frame by frame of the audio clock.
#pragma once
#include "platform/private/internal.h"

namespace pc {
// Starts the stream when the page has an audio context; false without one.
bool startwebaudio();
void stopwebaudio();
// Renders up to a little ahead of the audio clock; called at every check
// for input and every step of a wait, so sound goes on while the game polls.
void feedwebaudio();
}  // namespace pc

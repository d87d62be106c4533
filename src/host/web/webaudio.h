// The speaker through Web Audio: the same band-limited renderer as the
// window's sound, rendered on the game's side and handed to the page in
// chunks, each marked with the frame of the audio clock it plays from.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"

namespace pc {
// Starts the stream when the page has an audio context; false without one.
bool startwebaudio();
void stopwebaudio();
// Renders up to a little ahead of the audio clock, and further, up to the
// game's clock at quietuntil (ms), when nothing can change the speaker
// before then (the game waits): a held note is then rendered in one go.
// Called at every check for input and every step of a wait.
void feedwebaudio(double quietuntil = 0);
// Milliseconds from the game's clock at now until the sound needs feeding
// again: before what was rendered runs out while the speaker sounds, once
// to let the audio clock stop after a silence, never while it is stopped.
double webaudiodue(double now);
}  // namespace pc

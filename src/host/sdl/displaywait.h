// Sleeping until the display has something for the window or a time has
// passed, to a fraction of a millisecond, in one wake-up. SDL's own wait
// counts whole milliseconds, so an exact wait would take two.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <SDL.h>

namespace pc {
// Learns how to watch the window's display; false for a display it does not
// know (waitdisplay then uses SDL's wait and a short sleep).
bool watchdisplay(SDL_Window* window);
// Sleeps ms milliseconds at most, woken early by anything from the display
// (or by a signal). Returns at once when events already wait.
void waitdisplay(double ms);
}  // namespace pc

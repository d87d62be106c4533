// The window backend through SDL: the visible page in a resizable 4:3
// window, the keys and mouse of the person in front of it, and the speaker
// through SDL audio. usewindow() is declared in platform/window.h.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"

#include "host/window.h"

namespace pc {

// Where the picture goes in a window of w x h drawing pixels: the largest
// 4:3 rectangle that fits, centred (every mode filled a 4:3 monitor).
struct Area {
  int x, y, w, h;
};
Area fourbythree(int w, int h);
}  // namespace pc

// The window backend: the visible page in a window, the keys and mouse of
// the person in front of it, and the speaker through the machine's audio.
// One folder under src/platform implements it (sdl/ by default; the build's
// TILVEN_WINDOW names another), so the entry point never knows which.
#pragma once
#include <vector>

#include "platform/script.h"

namespace pc {
// Installs the window backend; the script (maybe empty) plays in real time
// alongside the person's own input.
void usewindow(const std::vector<ScriptLine>& script);
}  // namespace pc

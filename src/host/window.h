// The window backend: the visible page in a window, the keys and mouse of
// the person in front of it, and the speaker through the machine's audio.
// One folder under src/platform implements it (sdl/ by default; the build's
// TILVEN_WINDOW names another), so the entry point never knows which. On the
// desktop that folder is a module, tilven-window.so, loaded by usewindow
// (windowmodule.cpp) and entered at tilven_usewindow; in the browser the
// page is linked in.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <vector>

#include "host/script.h"

namespace pc {
// Installs the window backend; the script (maybe empty) plays in real time
// alongside the person's own input.
void usewindow(const std::vector<ScriptLine>& script);
}  // namespace pc

// The window backend: the visible page in a resizable 4:3 window, the keys
// and mouse of the person in front of it, and the speaker through SDL audio.
#pragma once
#include <vector>

#include "platform/script.h"

namespace pc {
// Installs the window backend; the script (maybe empty) plays in real time
// alongside the person's own input.
void usewindow(const std::vector<ScriptLine>& script);
}  // namespace pc

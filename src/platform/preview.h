// For tools that draw with the game's own code (grfmake --preview): a PC
// without a window or sound, on a virtual clock, whose adapter is the
// default VGA; and its visible page saved as a PNG like a screenshot.
#pragma once
#include <string>

namespace pc {
void usepreview();
bool writepreview(const std::string& path);  // false when it cannot be written
}  // namespace pc

// What the platform offers the tools (grfmake): a PC without a window or
// sound, on a virtual clock, with the default VGA adapter, to draw pictures
// with the game's own code and save its visible page as a PNG like a
// screenshot; and the player's own picture folder, which the game's desktop
// entry plays from.
#pragma once
#include <string>

namespace pc {

void usepreview();
bool writepreview(const std::string& path);  // false when it cannot be written

// $XDG_DATA_HOME/tilven/pictures, or ~/.local/share/tilven/pictures when
// XDG_DATA_HOME is unset or not an absolute path. Empty, with a reason in
// error, when neither can be named.
std::string ownpicturesfolder(std::string& error);

// Makes folder (and its parents) when it is missing and puts the shipped
// pictures in it, never replacing a file that is already there. A folder
// that exists is left as it is. False with a reason.
bool prepareownpictures(const std::string& folder, std::string& error);

}  // namespace pc

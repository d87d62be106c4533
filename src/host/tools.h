// What the platform offers the tools (grfmake, printpreview): a PC without
// a window or sound, on a virtual clock, with the default VGA adapter, to
// draw pictures with the game's own code and save its visible page as a PNG
// like a screenshot; the PNG writers; and the player's own picture folder,
// which the game's desktop entry plays from. Files are opened through
// platform/files.h, as the game's are.
#pragma once
#include "host/host.h"
#include <string>

#include "host/png.h"  // the PNG writers, shared with the screenshots

namespace pc {

void usepreview();
// The visible page as a PNG, whole or not at all; false, with "PATH: cause"
// in error when given, when it cannot be written.
bool writepreview(const std::string& path, std::string* error = nullptr);

// $XDG_DATA_HOME/tilven/pictures, or ~/.local/share/tilven/pictures when
// XDG_DATA_HOME is unset or not an absolute path. Empty, with a reason in
// error, when neither can be named.
std::string ownpicturesfolder(std::string& error);

// Makes folder (and its parents) when it is missing, with the shipped
// pictures in it: made under another name and renamed into place when
// complete, so that a failure (a full disk) leaves no folder. A folder that
// exists is left as it is. False with a reason.
bool prepareownpictures(const std::string& folder, std::string& error);

}  // namespace pc

// The folders pictures are played from: a folder named on the command line,
// and the player's own folder that the desktop entry and grfmake share.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <string>

#include "host/tools.h"  // the player's own folder, which grfmake shares

namespace pc {

// The folder of the pictures that ship with the game: beside the running
// program's installation, else where it was to be installed, else the
// source tree it was built from. Empty when none of them exists.
std::string shippedpicturesfolder();

// True when the program runs from an installation, with the shipped
// pictures where it put them.
bool installed();
// True when folder holds a picture the game lists (a .GRF or .PCX file).
bool haspictures(const std::string& folder);

// Makes folder the current folder, as if the program had been started
// there. False with a reason when it is missing or cannot be read.
bool enterpicturefolder(const std::string& folder, std::string& error);

}  // namespace pc

// The folders pictures are played from: a folder named on the command line,
// and the player's own folder that the desktop entry and grfmake share.
#pragma once
#include <string>

namespace pc {

// $XDG_DATA_HOME/tilven/pictures, or ~/.local/share/tilven/pictures when
// XDG_DATA_HOME is unset or not an absolute path. Empty, with a reason in
// error, when neither can be named.
std::string ownpicturesfolder(std::string& error);

// The folder of the pictures that ship with the game: beside the running
// program's installation, else where it was to be installed, else the
// source tree it was built from. Empty when none of them exists.
std::string shippedpicturesfolder();

// Makes folder (and its parents) when it is missing and puts the shipped
// pictures in it, never replacing a file that is already there. A folder
// that exists is left as it is. False with a reason.
bool prepareownpictures(const std::string& folder, std::string& error);

// Makes folder the current folder, as if the program had been started
// there. False with a reason when it is missing or cannot be read.
bool enterpicturefolder(const std::string& folder, std::string& error);

}  // namespace pc

// A picture made without an output name goes straight into the player's own
// pictures folder, the one the desktop entry's second action plays.
#include "grfmake.h"
#include "host/tools.h"

namespace grfmake {

std::string ownpicturepath(const std::string& name, std::string& error) {
  std::string folder = pc::ownpicturesfolder(error);
  if (folder.empty() || !pc::prepareownpictures(folder, error)) return "";
  return folder + "/" + name;
}

}  // namespace grfmake

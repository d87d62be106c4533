// A picture made without an output name goes straight into the player's own
// pictures folder, the one the desktop entry's second action plays, under
// an 8.3 upper-case name the game can list; then it is checked for squares
// a player could not tell apart.
#include <cctype>
#include <cstdio>

#include "grfmake.h"
#include "platform/picturefolders.h"

namespace grfmake {

std::string dosname(const std::string& picture) {
  std::string name;
  splitpath(picture, name);
  name = name.substr(0, name.find('.'));
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '_' || c == '-') out += static_cast<char>(std::toupper(u));
    if (out.size() == 8) break;
  }
  return (out.empty() ? "PICTURE" : out) + ".GRF";
}

std::string ownpicturepath(const std::string& name, std::string& error) {
  std::string folder = pc::ownpicturesfolder(error);
  if (folder.empty() || !pc::prepareownpictures(folder, error)) return "";
  return folder + "/" + name;
}

void reportownpicture(const std::string& path) {
  std::printf("grfmake: wrote %s\n", path.c_str());
  if (checkpicture(path, stdout) == checkresult::twins)
    std::fprintf(stderr,
                 "grfmake: warning: below MASTER some squares of %s look exactly like another, yet each\n"
                 "grfmake: warning: must go to its own place; details in plain areas tell them apart\n",
                 path.c_str());
}

}  // namespace grfmake

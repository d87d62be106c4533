// Previews: the finished file drawn by the game's own renderer on the
// screens of a few adapters, saved as screenshots.
#include <unistd.h>

#include <string>

#include "devices/screeninfo.h"
#include "grfmake.h"
#include "pictures/grf.h"
#include "platform/graphics.h"
#include "platform/preview.h"

namespace grfmake {

bool preview(const std::string& grfpath, const std::string& prefix, const std::string& letters,
             std::string& error) {
  std::string dir = ".", name = grfpath;
  size_t slash = grfpath.find_last_of('/');
  if (slash != std::string::npos) dir = grfpath.substr(0, slash), name = grfpath.substr(slash + 1);
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    error = "cannot tell the current directory";
    return false;
  }
  std::string base = prefix.empty() || prefix[0] == '/' ? prefix : std::string(cwd) + "/" + prefix;
  pc::usepreview();
  for (char letter : letters) {
    char prog[] = "grfmake";
    char arg[2] = {letter, 0};
    char* argv[] = {prog, arg, nullptr};
    videosetup(2, argv);
    if (chdir(dir.c_str()) != 0) {
      error = "cannot enter " + dir;
      return false;
    }
    // drawgrf ends the program if the file fails its tests: the checks
    // bind it to the name it is opened by, which is its own base name here.
    drawgrf(name.c_str(), name.c_str(), static_cast<int16_t>(screeninfo.backcolour),
            static_cast<int16_t>(screeninfo.maxcolour), static_cast<int16_t>(screeninfo.xscale),
            static_cast<uint8_t>(screeninfo.yscale), screeninfo.colourclass);
    if (chdir(cwd) != 0) {
      error = "cannot go back to " + std::string(cwd);
      return false;
    }
    std::string out = base + "-" + letter + ".png";
    if (!pc::writepreview(out)) {
      error = "cannot write " + out;
      return false;
    }
    closegraph();
  }
  return true;
}

}  // namespace grfmake

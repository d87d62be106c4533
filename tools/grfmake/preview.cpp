// Previews: the finished file drawn by the game's own renderer on the
// screens of a few adapters, saved as screenshots.
#include <unistd.h>

#include <string>

#include "grfmake.h"
#include "platform/graphics.h"
#include "platform/screen.h"

namespace grfmake {

bool preview(const std::string& grfpath, const std::string& prefix, const std::string& letters,
             std::string& error) {
  std::string name;
  const std::string dir = splitpath(grfpath, name);
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    error = "cannot tell the current directory";
    return false;
  }
  std::string base = prefix.empty() || prefix[0] == '/' ? prefix : std::string(cwd) + "/" + prefix;
  for (char letter : letters) {
    if (!drawasgame(dir, name, letter)) {
      error = "cannot enter " + dir;
      return false;
    }
    std::string out = base + "-" + letter + ".png";
    if (!pc::writescreenshot(out)) {
      error = "cannot write " + out;
      return false;
    }
    closegraph();
  }
  return true;
}

}  // namespace grfmake

// Previews: the finished file drawn by the game's own renderer on the
// screens of a few adapters, saved as screenshots.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "grfmake.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "host/tools.h"

namespace grfmake {

bool preview(const std::string& grfpath, const std::string& prefix, const std::string& letters,
             std::string& error) {
  std::FILE* f = pc::openregular(grfpath.c_str());
  if (f == nullptr) {
    error = "cannot open " + pc::fileerror(grfpath, errno);
    return false;
  }
  std::fclose(f);
  std::string name;
  const std::string dir = splitpath(grfpath, name);
  // A file the game refuses would end this program with the game's message.
  if (!drawable(dir, name)) {
    error = grfpath + ": not a GRF picture the game can draw under this name (it fails the format's tests)";
    return false;
  }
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
    std::string out = base + "-" + letter + ".png", why;
    if (!pc::writepreview(out, &why)) {
      error = "cannot write " + why;
      return false;
    }
    closegraph();
  }
  return true;
}

}  // namespace grfmake

// Reading the pictures grfmake starts from: the size the header declares is
// checked first, on the descriptor that is then decoded (decode.h), so that
// neither a header that lies nor a file swapped in meanwhile is decoded
// beyond what was checked.
#include <cerrno>
#include <cstdio>
#include <memory>

#include "decode.h"
#include "grfmake.h"
#include "imagesize.h"
#include "platform/files.h"

namespace grfmake {

namespace {

// Checked before anything the size of the picture is allocated.
bool sizeallowed(long width, long height, std::string& error) {
  if (width <= maxpictureside && height <= maxpictureside && width * height <= maxpicturepixels) return true;
  error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels; grfmake reads pictures of up to " + std::to_string(maxpictureside) + " pixels a side and " +
          std::to_string(maxpicturepixels / 1000000) + " million in all";
  return false;
}

}  // namespace

bool loadimage(const std::string& path, rgbimage& out, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(pc::openregular(path.c_str()), std::fclose);
  if (!f) {
    error = "cannot open " + pc::fileerror(path, errno);
    return false;
  }
  declared d;
  if (!declaredsize(f.get(), path, d, error) || !sizeallowed(d.width, d.height, error)) {
    error = path + ": " + error;
    return false;
  }
  std::string why;
  if (decodeapart(f.get(), d, out, why)) return true;
  error = path + ": " + (d.own == ownkind::none ? "not a picture grfmake can read (" + why + ")" : why);
  return false;
}

}  // namespace grfmake

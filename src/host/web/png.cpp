// In the browser there is no file to write a screenshot to: the page's
// pictures are its canvas, and the PRINT sheets go out as PNGs the page
// makes itself (tilven-page.js). A screenshot asked for all the same
// (--screenshot, a script's shot line) is reported as not written.
#include "host/png.h"

namespace pc {

namespace {
bool nofile(const std::string& path, std::string* error) {
  if (error != nullptr) *error = path + ": the browser has no files to write";
  return false;
}
}  // namespace

bool writeindexedpng(const std::string& path, int, int, const uint8_t*, const std::vector<uint32_t>&,
                     std::string* error) {
  return nofile(path, error);
}

bool writegraypng(const std::string& path, int, int, const uint8_t*, int, std::string* error) {
  return nofile(path, error);
}

}  // namespace pc

// In the browser there is no file to write a screenshot to: the page's
// pictures are its canvas, and the PRINT sheets go out through the canvas's
// own PNG encoder. A screenshot asked for all the same (--screenshot, a
// script's shot line) is reported as not written.
#include "platform/png.h"

namespace pc {

bool writeindexedpng(const std::string&, int, int, const uint8_t*, const std::vector<uint32_t>&) {
  return false;
}

}  // namespace pc

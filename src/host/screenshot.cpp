/*
 * Hands the visible page and the current palette to the PNG writer.
 */
#include "host/screenshot.h"

#include "host/png.h"
#include "platform/private/screen.h"

namespace pc {

bool writescreenshot(const std::string& path, std::string* error) {
  const Screen& s = screen();
  // Checked first, since indexing pages with visual could otherwise run past its end.
  if (s.pages.empty() || s.visual >= static_cast<int>(s.pages.size())) {
    if (error != nullptr) *error = path + ": no screen was ever shown";
    return false;
  }
  return writeindexedpng(path, s.width, s.height, s.pages[s.visual].data(), currentpalette(), error);
}

}  // namespace pc

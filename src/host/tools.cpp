// The tools' preview PC: the endless headless backend, whose run never ends
// by itself. (The picture folders are in picturefolders.cpp.)
#include "host/tools.h"

#include "host/headless/headless.h"
#include "platform/private/screen.h"
#include "host/screenshot.h"

namespace pc {

void usepreview() {
  useendlessheadless();
  setadapter("vga");
}

bool writepreview(const std::string& path, std::string* error) { return writescreenshot(path, error); }

}  // namespace pc

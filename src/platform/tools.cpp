// The tools' preview PC: the endless headless backend, whose run never ends
// by itself. (The picture folders are in picturefolders.cpp.)
#include "platform/tools.h"

#include "platform/headless/headless.h"
#include "platform/private/screen.h"

namespace pc {

void usepreview() {
  useendlessheadless();
  setadapter("vga");
}

bool writepreview(const std::string& path, std::string* error) { return writescreenshot(path, error); }

}  // namespace pc

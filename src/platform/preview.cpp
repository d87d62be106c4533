// The preview PC of the tools: the headless backend of the tests, whose run
// never ends by itself.
#include "platform/preview.h"

#include "platform/headless/headless.h"
#include "platform/screen.h"

namespace pc {

void usepreview() {
  usetestbackend();
  setadapter("vga");
}

bool writepreview(const std::string& path) { return writescreenshot(path); }

}  // namespace pc

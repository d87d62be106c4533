#include "support/backend.h"

#include <memory>
#include <stdexcept>

#include "devices/screeninfo.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/private/screen.h"

namespace support {

void testbackend::wait(double ms) {
  if (ms > 0) advance(ms);
}

void testbackend::checkinput() {
  if (!steps.empty() && ready(steps.front())) {
    step s = std::move(steps.front());
    steps.pop_front();
    idlechecks_ = 0;
    s.action();
    return;
  }
  advance(1);
  // A wait that never ends would hang the test run: end it loudly. A key
  // the program took is progress too.
  if (pc::keystaken() != keystaken_) {
    keystaken_ = pc::keystaken();
    idlechecks_ = 0;
  }
  if (++idlechecks_ > 5000000) throw std::runtime_error("waited for input that never came");
}

bool testbackend::ready(const step& s) const {
  // Like a script line, a step waits until the game has taken the keys
  // before it; only the mouse can act while a key waits unread.
  if (!s.ismouse && pc::keywaiting()) return false;
  if (s.when && !s.when()) return false;
  return !(pointergate || s.ismouse) || pc::mousedrv_visible();
}

void testbackend::advance(double ms) {
  pc::clockmoved(clock_, clock_ + ms);
  clock_ += ms;
}

testbackend& usetestbackend() {
  auto b = std::make_unique<testbackend>();
  testbackend& made = *b;
  pc::keyclear();
  pc::setbackend(std::move(b));
  pc::setadapter("vga");
  return made;
}

void startvideo(const std::string& letter) {
  std::string prog = "tilven", arg = letter;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  videosetup(letter.empty() ? 1 : 2, argv);
}

bool opengraphics(int driver, int mode) {
  registerbgidriver(CGA_driver);
  registerbgidriver(EGAVGA_driver);
  registerbgidriver(Herc_driver);
  initgraph(&driver, &mode, "");
  return graphresult() == grOk;
}

}  // namespace support

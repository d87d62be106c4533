// The browser backend: the page's canvas stands where the window stood. The
// game keeps its blocking loops; where it waits or finds no input waiting,
// the backend rests, which hands the browser its turn (ASYNCIFY keeps the
// game's stack meanwhile). The canvas is drawn at most once an animation
// frame, and only when something visible changed.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/pointershape.h"
#include "platform/realtime.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/keymap.h"
#include "platform/window.h"
#include "platform/web/page.h"
#include "platform/web/webaudio.h"
#include "platform/web/webprint.h"

namespace pc {

namespace {

struct Pointer {
  bool visible = false;
  int x = -1, y = -1, width = 0, height = 0;
  bool operator==(const Pointer& o) const {
    return visible == o.visible && x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

class Page : public Backend {
 public:
  explicit Page(const std::vector<ScriptLine>& script) {
    player_.add(script, 0);
    startwebprinter();
    int w = 0, h = 0;
    std::vector<uint32_t> arrow = pointerargb(&w, &h);
    web::pointershape(arrow.data(), w, h);
  }
  ~Page() override { shutdown(); }

  double now() override { return web::clockms(); }

  void wait(double ms) override {
    double end = now() + ms;
    for (;;) {
      if (pump()) foundnothing_ = false;
      present();
      double t = moveclock();
      double left = end - t;
      if (left <= 0) break;
      // Rest in short steps (input is still collected, ticks still fire,
      // sound is still fed). A browser's timer may fire a few milliseconds
      // late, so the last of a wait is waited out here, which keeps the
      // notes of a tune their length.
      double step = std::min(left, nexttick(t) - t);
      if (step > restmargin + 1.0) web::rest(std::min(step - restmargin, 10.0), idle());
    }
  }

  void checkinput() override {
    bool input = pump();
    double t = moveclock();
    if (!keywaiting() && player_.step(t)) input = true;
    present();
    foundnothing_ = !input;
    if (input) return;
    // A program polling in a tight loop rests until the next frame, or a
    // tick for a tick handler, or input. A key that waits unread is nothing
    // new: a loop that does not read keys (a mouse menu) rests all the same.
    double rest = 0;
    if (idle_.emptycheck(t, frame, &rest)) web::rest(std::max(1.0, rest), idle());
    idle_.checked(now());
  }

  int opendisplay() override {
    if (!audiotried_) {
      audiotried_ = true;
      startwebaudio();
    }
    shown_ = PageLook();
    present();
    return 0;
  }

  void shutdown() override { stopwebaudio(); }

 private:
  // What a rest tells the page: web::quiet when the program has looked for
  // input since the last that came and found nothing new (a key may wait
  // that its loop does not read), and web::idle as well when no key waits:
  // it waits for the player (in a menu, a prompt, a blinking cursor).
  int idle() const {
    if (!foundnothing_) return 0;
    return web::quiet | (keywaiting() ? 0 : web::idle);
  }

  double moveclock() {
    double t = clock_.move(now());
    feedwebaudio();
    watchwebprinter(t);
    return t;
  }

  // Takes every waiting event; true when one of them was input.
  bool pump() {
    bool input = false;
    for (web::Event e = web::nextevent(); e.type != web::Event::none; e = web::nextevent()) {
      if (e.type == web::Event::key) {
        uint16_t word = keyword(e.a, static_cast<unsigned>(e.b));
        if (word) input |= keypush(word);  // held keys repeat, as the typematic did
      } else if (e.type == web::Event::mouse) {
        input |= hostpointer_.at(e.a, e.b, static_cast<unsigned>(e.c));
      }
    }
    return input;
  }



  void present() {
    const Screen& s = screen();
    Pointer p;
    p.visible = s.width > 0 && mousedrv_present() && mousedrv_visible();
    if (p.visible) mousedrv_position(&p.x, &p.y);
    p.width = s.width;
    p.height = s.height;
    if (!(p == pointer_)) {
      web::pointer(p.visible, p.x / std::max(1, mousedrv_xunits()), p.y, s.width, s.height,
                   mousedrv_xunits());
      pointer_ = p;
    }
    if (s.width <= 0 || s.height <= 0 || !web::frameready()) return;
    PageLook want = pagelook();
    if (want == shown_) return;
    visiblergb(pixels_);
    rgba_.resize(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); i++) {
      uint32_t c = pixels_[i];
      rgba_[i * 4] = static_cast<uint8_t>(c >> 16);
      rgba_[i * 4 + 1] = static_cast<uint8_t>(c >> 8);
      rgba_[i * 4 + 2] = static_cast<uint8_t>(c);
      rgba_[i * 4 + 3] = 0xFF;
    }
    web::present(rgba_.data(), s.width, s.height);
    shown_ = want;
  }

  static constexpr double frame = 1000.0 / 60.0;
  static constexpr double restmargin = 3.0;  // ms of a wait kept from the browser's timer
  RealClock clock_;
  IdleRun idle_;
  bool audiotried_ = false, foundnothing_ = false;
  ScriptPlayer player_;
  PageLook shown_;
  Pointer pointer_;
  std::vector<uint32_t> pixels_;
  std::vector<uint8_t> rgba_;
  HostPointer hostpointer_;
};

}  // namespace

// In the browser the page is the window: the program's entry point installs
// this backend where a desktop build opens its window.
void usewindow(const std::vector<ScriptLine>& script) {
  setbackend(std::make_unique<Page>(script));
}

}  // namespace pc

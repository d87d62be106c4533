// The browser backend: the page's canvas stands where the window stood. The
// game keeps its blocking loops; where it waits or finds no input waiting,
// the backend rests, which hands the browser its turn (ASYNCIFY keeps the
// game's stack meanwhile). The canvas is drawn about once a frame of the
// display at most, only when something visible changed, and not while the
// page is hidden; a hidden page that makes no sound rests until it is shown.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/private/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/private/pointershape.h"
#include "host/pagepixels.h"
#include "host/realtime.h"
#include "platform/runtime.h"
#include "platform/private/screen.h"
#include "host/keymap.h"
#include "host/window.h"
#include "platform/speaker.h"
#include "host/web/browser.h"
#include "host/web/playstate.h"
#include "host/web/webaudio.h"
#include "host/web/webprint.h"

namespace pc {

namespace {

class WebPage : public Backend {
 public:
  explicit WebPage(const std::vector<ScriptLine>& script) {
    player_.add(script, 0);
    web::tellnumbers();
    startwebprinter();
    int w = 0, h = 0;
    std::vector<uint32_t> arrow = pointerargb(&w, &h);
    web::pointershape(arrow.data(), w, h);
  }
  ~WebPage() override { shutdown(); }

  double now() override { return web::clockms(); }

  // As in the window, a wait may run on from the end of the one before
  // (RunOnWaits); the program's work between counts as the time since the
  // last wait returned. Each step rests until the wait's end or the next tick
  // for a tick handler, or until the sound, the printer or the screen needs
  // the page; the speaker cannot change before that end, so its sound is
  // rendered up to there first.
  void wait(double ms) override {
    double t = now();
    double end = waits_.end(t, ms, waits_.runon(t, t - lastreturn_));
    for (;;) {
      if (pump()) foundnothing_ = false;
      t = moveclock();
      present(end - t >= framegap);
      if (t >= end) break;
      // Nobody sees the page and nobody hears it: it rests until it is
      // shown again (or input comes). What the program would have shown
      // meanwhile (the steps of a blinking cursor) is not made up: the wait
      // ends late, and the waits after it start afresh.
      double until = unseen(t) ? inf : end;
      if (gettickhandler()) until = std::min(until, nexttick(t));
      feedwebaudio(until);
      // The rest is whole: a browser's timer set to the whole millisecond
      // after the end fires about a millisecond after it (under 5 ms on a
      // busy machine), and a late end is made up by the waits that run on
      // from it, so a tune keeps its time.
      double wake = std::min(until, needed(t));
      if (wake - t >= 1.0 || wake >= until) rest(std::max(1.0, wake - t));
    }
    waits_.ended(end);
    lastreturn_ = now();
  }

  void checkinput() override {
    bool worked = activitycount() != idleactivity_;
    bool input = pump();
    double t = moveclock();
    if (!keywaiting() && player_.step(t)) input = true;
    present();
    foundnothing_ = !input;
    double since = t - lastcheck_;
    lastcheck_ = t;
    if (input) {
      idlechecks_ = 0;
      idleactivity_ = activitycount();
      return;
    }
    // Only a run of checks that find nothing new, each close on the one
    // before and with no work between (drawing, printing), is a program
    // polling for input: the two checks between the strings of a tune must
    // not stretch its rhythm, nor the checks for Esc between the bands of a
    // printout slow it. A key that waits unread is nothing new either: a
    // loop that does not read keys (a menu worked by the mouse) rests all
    // the same. Work that goes on and on with checks between still gives
    // the browser a turn now and then.
    idlechecks_ = (since >= 0 && since < 1.0 && !worked) ? idlechecks_ + 1 : 0;
    idleactivity_ = activitycount();
    if (idlechecks_ < idlerun) {
      if (t - lastrest_ >= busyturn) rest(1.0);
      return;
    }
    // Rest until an event comes, or until the program could see anything
    // change without one (a script line falling due, a tick for a tick
    // handler), or the sound needs feeding or a printout is due; a shown
    // page a second at most.
    double until = unseen(t) ? inf : t + RunOnWaits::longestrest;
    if (!keywaiting()) until = std::min(until, player_.due());
    if (gettickhandler()) until = std::min(until, nexttick(t));
    until = std::min(until, needed(t));
    rest(std::max(1.0, until - t));
    idlechecks_ = idlerun - 1;  // the next empty check rests at once
    lastcheck_ = now();
    waits_.forget();
    idleactivity_ = activitycount();
  }

  int opendisplay() override {
    if (!audiotried_) {
      audiotried_ = true;
      startwebaudio();
    }
    pixels_.wholepage();
    present();
    return 0;
  }

  void shutdown() override { stopwebaudio(); }

 private:
  // What a rest tells the page: web::quiet when the program has looked for
  // input since the last that came and found nothing new (a key may wait
  // that its loop does not read), and web::idle as well when no key waits:
  // it waits for the player (in a menu, a prompt, a blinking cursor). A
  // change not yet drawn ends the rest when it may be drawn.
  void rest(double ms) {
    double t = now();
    lastrest_ = t;
    int state = 0;
    if (foundnothing_) state = web::quiet | (keywaiting() ? 0 : web::idle);
    if (showing() && !web::hidden()) ms = std::min(ms, std::max(1.0, untildrawing(t)));
    web::rest(ms, state);
  }

  // Nobody sees the page and nobody hears it (its audio clock has stopped),
  // and no script line falls due: only input or the page shown again (or a
  // tick, a printout) can change anything.
  bool unseen(double t) {
    return web::hidden() && std::isinf(webaudiodue(t)) && std::isinf(player_.due());
  }

  // When the sound or the printer next needs the page.
  static double needed(double t) { return t + std::min(webaudiodue(t), webprinterdue(t)); }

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

  // Something drawn is not on the canvas yet (taking the screen's changes).
  bool showing() {
    const Screen& s = screen();
    return pixels_.collect() && s.width > 0 && s.height > 0;
  }

  // Milliseconds until the next drawing may be made (none or less: now).
  double untildrawing(double t) const { return lastpresent_ + framegap - t; }

  // Draws what changed, about once a frame of the display at most (the
  // canvas shows it at the browser's next frame), or at once when the
  // program is about to wait a frame or longer (a blinking cursor's step):
  // only the changed rows of the page go through the palette, and only the
  // changed rectangles go to the canvas, which the browser scales.
  void present(bool atonce = false) {
    playstate_.watch();
    ShownPointer p = shownpointer();
    if (p != pointer_) {
      web::pointer(p.on, p.x, p.y, p.width, p.height, mousedrv_xunits());
      pointer_ = p;
    }
    // Nobody sees a hidden page: what changed is drawn when it is shown again
    // (which ends its rest).
    if (!showing() || web::hidden() || !(atonce || untildrawing(now()) <= 0)) return;
    for (const Rect& r : pixels_.paint())
      web::present(pixels_.pixels(), pixels_.width(), pixels_.height(), r.left, r.top, r.right - r.left + 1,
                   r.bottom - r.top + 1);
    pixels_.shown();
    lastpresent_ = now();
  }

  static constexpr size_t mostrects = 16;
  // ms: the least time between two drawings, a little under a 60 Hz frame,
  // so that steps a frame apart are each drawn however late a wake
  static constexpr double framegap = 12.0;
  static constexpr int idlerun = 4;          // empty checks in a row, each within 1 ms, before a rest
  static constexpr double inf = std::numeric_limits<double>::infinity();
  static constexpr double busyturn = 50.0;  // ms of checks between work before the browser's turn
  RealClock clock_;
  double lastcheck_ = -10, lastrest_ = 0, lastpresent_ = -1000;
  RunOnWaits waits_;
  double lastreturn_ = 0;  // when the last wait returned
  int idlechecks_ = 0;
  uint64_t idleactivity_ = 0;  // the work count after the last check
  bool audiotried_ = false, foundnothing_ = false;
  ScriptPlayer player_;
  // What changed, on its way to the canvas as RGBA bytes in memory.
  PagePixels pixels_{[](uint32_t rgb) { return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); },
                     mostrects};
  ShownPointer pointer_;  // as the canvas shows it
  HostPointer hostpointer_;
  PlayState playstate_;
};

}  // namespace

// In the browser the page is the window: the program's entry point installs
// this backend where a desktop build opens its window.
void usewindow(const std::vector<ScriptLine>& script) {
  setbackend(std::make_unique<WebPage>(script));
}

}  // namespace pc

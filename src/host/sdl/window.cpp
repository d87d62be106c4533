// The window backend. The program busy-polls for input as DOS programs
// did; here a run of checks that find nothing new rests in the event wait
// until the next event or the next moment the program could see anything
// change, and waits sleep to their end. Presenter draws the picture, and
// only what changed.
#include "host/sdl/window.h"

#include <SDL.h>

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/private/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "host/options.h"
#include "host/realtime.h"
#include "platform/runtime.h"
#include "platform/private/screen.h"
#include "platform/speaker.h"
#include "host/sdl/audio.h"
#include "host/sdl/displaywait.h"
#include "host/sdl/idlerun.h"
#include "host/keymap.h"
#include "host/sdl/pointer.h"
#include "host/sdl/present.h"

namespace pc {

namespace {

// A display that goes away (a logout, a dropped SSH forwarding, an X server
// that ended) leaves nothing to talk to: Xlib's own handler would exit,
// and the window's destructor would then ask the dead connection to close
// the window and wait on it for ever. This one ends the run as a hangup
// does instead (outputs written, status 128 + SIGHUP), and from then on
// nothing is asked of the display.
bool displaylost = false;

int onlostdisplay(void*) {
  displaylost = true;
  std::fprintf(stderr, "tilven: the display went away; the run ends\n");
  terminate(128 + SIGHUP);
}

void watchconnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  static void* xlib = SDL_LoadObject("libX11.so.6");
  using handler = int (*)(void*);
  using sethandler = handler (*)(handler);
  auto set = xlib ? reinterpret_cast<sethandler>(SDL_LoadFunction(xlib, "XSetIOErrorHandler")) : nullptr;
  if (set) set(onlostdisplay);
}

class Window : public Backend {
 public:
  explicit Window(const std::vector<ScriptLine>& script) {
    start_ = SDL_GetPerformanceCounter();
    frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
    player_.add(script, 0);
  }
  ~Window() override { shutdown(); }

  double now() override {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 / frequency_;
  }

  void wait(double ms) override {
    double t = now();
    // The program's work between two waits counts as the CPU time of its
    // thread. What a hidden window's coarse waits (below) left behind is not
    // made up on a sounding note: the tone starts on time instead.
    bool runon = waits_.runon(t, threadms() - lastendcpu_) && !(owing_ && speakeron());
    if (!runon) owing_ = false;
    double end = waits_.end(t, ms, runon);
    for (;;) {
      pump();
      t = moveclock();
      present(t, true);
      if (t >= end) break;
      double until = end;
      // Nobody sees the window and nothing has sounded for a while (the
      // rests of a tune are heard): the waits of a loop (a blinking cursor)
      // are slept out together, a tenth of a second at a time; the waits
      // that follow run on from their ends and pass at once. An event still
      // wakes the program at once.
      if (presenter_ && !presenter_->seen() && !speakeron() && t - speakerchanged() >= audioidlems &&
          std::isinf(player_.due()) &&
          std::ceil(t / coarse) * coarse > until) {
        until = std::ceil(t / coarse) * coarse;
        owing_ = true;
      } else {
        owing_ = false;  // a wait that sleeps to its own end has caught up
      }
      if (gettickhandler()) until = std::min(until, nexttick(t));
      if (presentdue()) until = std::min(until, lastpresent_ + frame_);
      if (audio_) audioidle(t);
      rest(until - t);
    }
    waits_.ended(end);
    lastendcpu_ = threadms();
  }

  void checkinput() override {
    bool input = pump();
    double t = moveclock();
    if (!keywaiting() && player_.step(t)) input = true;
    present(t, true);
    // A key that waits unread is nothing new: the loop does not read it.
    if (input) return;
    // A program polling in a tight loop (platform/realtime.h says when)
    // rests until an event comes, or until it could see anything change
    // without one: a script line falling due, a tick for a tick handler.
    double longest = RunOnWaits::longestrest, rested = 0;
    if (!keywaiting()) longest = std::min(longest, player_.due() - t);
    if (idle_.emptycheck(t, longest, &rested)) {
      present(t, false);
      if (audio_) audioidle(t);
      rest(t + rested - now());
      waits_.forget();
    }
    idle_.checked(now());
  }

  int opendisplay() override {
    if (window_) return 0;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "tilven: no display to open a window on (%s); try --headless\n",
                   SDL_GetError());
      return -2;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
      std::fprintf(stderr, "tilven: no display to open a window on (only SDL's %s driver); "
                   "try --headless\n", name.c_str());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return -2;
    }
    if (!openwindow()) {
      std::fprintf(stderr, "tilven: cannot open a window (%s); try --headless\n", SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return -2;
    }
    if (!audiotried_) {
      audiotried_ = true;
      audio_ = startaudio();
    }
    present(now(), false);
    return 0;
  }

  void closedisplay() override { closewindow(); }

  void shutdown() override {
    if (audio_) stopaudio();
    audio_ = false;
    closewindow();
    // SDL itself stays up until the process is gone: quitting it would
    // unload the X libraries it opened at run time while memory they own is
    // still held, which leak checkers then report as lost.
  }

 private:
  bool openwindow() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's own surface, not a 3D texture (see present.cpp); the
    // environment variable SDL_FRAMEBUFFER_ACCELERATION still chooses.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w = 0, h = 0;
    windowsize(w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options().fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("TILVEN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    presenter_ = std::make_unique<Presenter>(window_);
    watchdisplay(window_);
    watchconnection();
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      frame_ = 1000.0 / mode.refresh_rate;
    // The driver draws its own pointer; the host's would only confuse.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();
    return true;
  }

  void closewindow() {
    presenter_.reset();  // our own memory only: it asks nothing of the display
    if (displaylost) {
      // The window's goes with the process; freeing it would talk to the display.
      window_ = nullptr;
      return;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  // --scale N gives N x 640 by N x 480; otherwise 4:3 at about three
  // quarters of the display's usable height (and never wider than most of
  // its width).
  void windowsize(int& w, int& h) {
    int scale = options().scale;
    if (scale > 0) {
      w = 640 * scale;
      h = 480 * scale;
      return;
    }
    h = 480;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
      h = std::min(usable.h * 3 / 4, usable.w * 9 / 10 * 3 / 4);
      h = std::max(h, 240);
    }
    w = h * 4 / 3;
  }

  // The processor time this thread has used, in milliseconds.
  static double threadms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
  }

  double moveclock() { return clock_.move(now()); }

  // Sleeps ms, woken early by any event.
  void rest(double ms) {
    if (ms <= 0) return;
    if (window_)
      waitdisplay(ms);
    else
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(ms, RunOnWaits::longestrest)));
  }

  // A change waits to be shown that the frame limit holds back.
  bool presentdue() { return presenter_ && presenter_->seen() && presenter_->pending(); }

  void present(double t, bool limited) {
    if (!presenter_) return;
    if (limited && t - lastpresent_ < frame_) return;
    if (presenter_->present()) lastpresent_ = t;
  }

  // Collects every waiting event; true when one of them was input.
  bool pump() {
    if (!window_) return false;
    followmoveto();
    bool input = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          terminate(0);
        case SDL_KEYDOWN:
          input |= key(e.key);
          break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          input |= mouse(e);
          break;
        case SDL_WINDOWEVENT:
        case SDL_SYSWMEVENT:
          if (presenter_) presenter_->event(e);
          break;
        default:
          break;
      }
    }
    return input;
  }

  static_assert(int{SDL_SCANCODE_A} == usb_a && int{SDL_SCANCODE_KP_PERIOD} == usb_kp_period,
                "SDL numbers the keys by their USB usage, as the key table does");
  bool key(const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    Uint16 mod = k.keysym.mod;
    if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT)) {
      if (!k.repeat) {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      return false;
    }
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= kmshift;
    if (mod & KMOD_CTRL) m |= kmctrl;
    if (mod & KMOD_ALT) m |= kmalt;
    if (mod & KMOD_CAPS) m |= kmcaps;
    if (mod & KMOD_NUM) m |= kmnum;
    uint16_t word = keyword(sc, m);
    if (!word) return false;
    keypush(word);  // held keys repeat, as the keyboard's typematic did
    return true;
  }

  // The host pointer, over the picture, in screen pixels and then in mouse
  // units; one driver call per event that changed position or buttons. The
  // event's own position and button count, not the state now: a quick
  // click's press and release may arrive together.
  bool mouse(const SDL_Event& e) {
    int wx = 0, wy = 0;
    unsigned buttons = hostbuttons_;
    if (e.type == SDL_MOUSEMOTION) {
      wx = e.motion.x;
      wy = e.motion.y;
    } else {
      wx = e.button.x;
      wy = e.button.y;
      unsigned bit = e.button.button == SDL_BUTTON_LEFT    ? 1u
                     : e.button.button == SDL_BUTTON_RIGHT ? 2u
                     : e.button.button == SDL_BUTTON_MIDDLE ? 4u
                                                            : 0u;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        buttons |= bit;
      else
        buttons &= ~bit;
    }
    hostbuttons_ = buttons;
    const Screen& s = screen();
    if (s.width <= 0 || s.height <= 0 || !presenter_) return false;
    // Window points into drawing pixels (they differ on high-density screens).
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetWindowSizeInPixels(window_, &ow, &oh);
    double lx = ww > 0 ? static_cast<double>(wx) * ow / ww : wx;
    double ly = wh > 0 ? static_cast<double>(wy) * oh / wh : wy;
    SDL_Rect dst = presenter_->picture();
    if (dst.w <= 0 || dst.h <= 0) return false;
    return hostpointer_.at(static_cast<int>((lx - dst.x) * s.width / dst.w),
                           static_cast<int>((ly - dst.y) * s.height / dst.h), buttons);
  }

  // The program put the pointer somewhere (a menu puts it on its row): the
  // desktop pointer goes there too, so the next movement of the mouse goes
  // on from where the player sees the pointer. The motion the move reports
  // back is no movement of the mouse.
  void followmoveto() {
    if (mousedrv_moves() == moves_ || !presenter_) return;
    moves_ = mousedrv_moves();
    const Screen& s = screen();
    int mx = 0, my = 0;
    mousedrv_position(&mx, &my);
    const int units = std::max(1, mousedrv_xunits());
    warppointer(window_, presenter_->picture(), s.width, s.height, mx / units, my);
    hostpointer_.followed(mx / units * units, my);
  }

  static constexpr double coarse = 100.0;    // ms: the step of a hidden window's waits
  Uint64 start_ = 0;
  double frequency_ = 1;
  RealClock clock_;
  double lastpresent_ = -1000, frame_ = 1000.0 / 60.0;
  RunOnWaits waits_;
  double lastendcpu_ = 0;  // the thread's CPU time when the last wait ended
  bool owing_ = false;  // coarse waits have left the program behind the clock
  IdleRun idle_;
  ScriptPlayer player_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  bool audio_ = false, audiotried_ = false;
  HostPointer hostpointer_;
  unsigned hostbuttons_ = 0;
  unsigned moves_ = 0;  // the driver's count of program moves, when last followed
};

}  // namespace

Area fourbythree(int w, int h) {
  Area a{0, 0, std::max(w, 0), std::max(h, 0)};
  if (a.w * 3 > a.h * 4)
    a.w = a.h * 4 / 3;
  else
    a.h = a.w * 3 / 4;
  a.x = (w - a.w) / 2;
  a.y = (h - a.h) / 2;
  return a;
}

}  // namespace pc

// The entry of the window module, which the program loads when it opens a
// window (platform/window.h).
extern "C" __attribute__((visibility("default"))) void tilven_usewindow(const std::vector<pc::ScriptLine>& script) {
  pc::setbackend(std::make_unique<pc::Window>(script));
}

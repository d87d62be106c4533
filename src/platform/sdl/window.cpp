// The window backend. The page of colour numbers is shown through the
// palette in force, stretched sharply to a 4:3 picture as a monitor of the
// time showed every mode. The program busy-polls for input as DOS programs
// did; here a poll that finds nothing sleeps a little so the machine stays
// cool, and the window is redrawn only when something visible changed.
#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/options.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/pointer.h"

namespace pc {

namespace {

// The look of what was last presented; a present is needed when it differs.
struct Shown {
  uint64_t version = ~0ull;
  int visual = -1, width = 0, height = 0;
  std::vector<uint32_t> palette;
  bool pointer = false;
  int px = -1, py = -1;
  int outw = 0, outh = 0;
  bool operator==(const Shown& o) const {
    return version == o.version && visual == o.visual && width == o.width &&
           height == o.height && palette == o.palette && pointer == o.pointer && px == o.px &&
           py == o.py && outw == o.outw && outh == o.outh;
  }
};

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
    double end = now() + ms;
    for (;;) {
      pump();
      present(false);
      double t = moveclock();
      double left = end - t;
      if (left <= 0) break;
      // Sleep in short steps (input is still collected, ticks still fire);
      // the last fraction of a millisecond is waited out exactly.
      double step = std::min(left, nexttick(t) - t);
      if (step > 1.5)
        sleep(static_cast<int>(std::min(step - 1.0, 10.0)));
      else
        SDL_Delay(0);
    }
  }

  void checkinput() override {
    bool input = pump();
    double t = moveclock();
    if (!keywaiting() && player_.step(t)) input = true;
    present(false);
    if (input || keywaiting()) return;
    // A program polling in a tight loop: rest, woken at once by any event,
    // and at the latest when the next frame, or a tick for a tick handler,
    // is due. Only a run of empty checks counts as such a loop: the two
    // checks between the strings of a tune must not stretch its rhythm.
    double since = t - lastidle_;
    idlechecks_ = (since >= 0 && since < 1.0) ? idlechecks_ + 1 : 0;
    if (idlechecks_ >= idlerun) {
      idlechecks_ = 0;
      double rest = frame_;
      if (gettickhandler()) rest = std::min(rest, nexttick(t) - t);
      sleep(std::max(1, static_cast<int>(rest)));
    }
    lastidle_ = now();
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
    present(true);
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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    int w = 0, h = 0;
    windowsize(w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options().fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("TILVEN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    pointer_ = makepointer(renderer_, &pointerw_, &pointerh_);
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      frame_ = 1000.0 / mode.refresh_rate;
    // The driver draws its own pointer; the host's would only confuse.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();
    shown_ = Shown();
    return true;
  }

  void closewindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (pointer_) SDL_DestroyTexture(pointer_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = pointer_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    texturew_ = textureh_ = 0;
  }

  // --scale N gives N x 640 by N x 480; otherwise the largest such size that
  // leaves room on the display.
  void windowsize(int& w, int& h) {
    int scale = options().scale;
    if (scale <= 0) {
      scale = 1;
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while ((scale + 1) * 640 <= usable.w * 9 / 10 && (scale + 1) * 480 <= usable.h * 9 / 10)
          scale++;
    }
    w = 640 * scale;
    h = 480 * scale;
  }

  double moveclock() {
    double t = now();
    if (t > clock_) {
      double from = clock_;
      clock_ = t;
      clockmoved(from, t);
    }
    return t;
  }

  void sleep(int ms) {
    if (window_)
      SDL_WaitEventTimeout(nullptr, ms);
    else
      SDL_Delay(static_cast<Uint32>(ms));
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
          shown_.outw = -1;  // exposed or resized: draw again
          break;
        default:
          break;
      }
    }
    return input;
  }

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
    if (s.width <= 0 || s.height <= 0) return false;
    // Window points into drawing pixels (they differ on high-density screens).
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    double lx = ww > 0 ? static_cast<double>(wx) * ow / ww : wx;
    double ly = wh > 0 ? static_cast<double>(wy) * oh / wh : wy;
    SDL_Rect dst = picture();
    if (dst.w <= 0 || dst.h <= 0) return false;
    int px = std::clamp(static_cast<int>((lx - dst.x) * s.width / dst.w), 0, s.width - 1);
    int py = std::clamp(static_cast<int>((ly - dst.y) * s.height / dst.h), 0, s.height - 1);
    int mx = px * mousedrv_xunits();
    if (mx == lastmx_ && py == lastmy_ && buttons == lastbuttons_) return false;
    lastmx_ = mx;
    lastmy_ = py;
    lastbuttons_ = buttons;
    mousedrv_update(mx, py, buttons);
    return true;
  }

  // The program put the pointer somewhere (a menu puts it on its row): the
  // desktop pointer goes there too, so the next movement of the mouse goes
  // on from where the player sees the pointer. The motion the move reports
  // back is no movement of the mouse.
  void followmoveto() {
    if (mousedrv_moves() == moves_) return;
    moves_ = mousedrv_moves();
    const Screen& s = screen();
    int mx = 0, my = 0;
    mousedrv_position(&mx, &my);
    const int units = std::max(1, mousedrv_xunits());
    warppointer(window_, renderer_, picture(), s.width, s.height, mx / units, my);
    lastmx_ = mx / units * units;
    lastmy_ = my;
  }

  SDL_Rect picture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Area a = fourbythree(w, h);
    return SDL_Rect{a.x, a.y, a.w, a.h};
  }

  Shown look() {
    const Screen& s = screen();
    Shown now;
    now.version = s.version;
    now.visual = s.visual;
    now.width = s.width;
    now.height = s.height;
    if (s.width > 0) now.palette = currentpalette();
    now.pointer = mousedrv_present() && mousedrv_visible();
    if (now.pointer) mousedrv_position(&now.px, &now.py);
    SDL_GetRendererOutputSize(renderer_, &now.outw, &now.outh);
    return now;
  }

  void present(bool force) {
    if (!window_) return;
    double t = now();
    if (!force && t - lastpresent_ < frame_) return;
    Shown want = look();
    if (!force && want == shown_) return;
    const Screen& s = screen();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (s.width > 0 && s.height > 0) {
      if (texturew_ != s.width || textureh_ != s.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
        texturew_ = s.width;
        textureh_ = s.height;
      }
      visiblergb(pixels_);
      if (texture_ && pixels_.size() == static_cast<size_t>(s.width) * s.height) {
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(), s.width * 4);
        SDL_Rect dst = picture();
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        if (want.pointer && pointer_) drawpointer(dst, want.px, want.py);
      }
    }
    SDL_RenderPresent(renderer_);
    shown_ = want;
    lastpresent_ = t;
  }

  // The arrow is drawn in the screen's own pixels, so it keeps the size and
  // shape it had on the monitor; in the 320-pixel mode the driver drew its
  // 16-unit-wide shape on 8 double-wide pixels.
  void drawpointer(const SDL_Rect& dst, int mx, int my) {
    const Screen& s = screen();
    int units = std::max(1, mousedrv_xunits());
    double sx = static_cast<double>(dst.w) / s.width, sy = static_cast<double>(dst.h) / s.height;
    SDL_Rect r{dst.x + static_cast<int>(mx / units * sx), dst.y + static_cast<int>(my * sy),
               std::max(1, static_cast<int>(pointerw_ * sx / units + 0.5)),
               std::max(1, static_cast<int>(pointerh_ * sy + 0.5))};
    SDL_RenderSetClipRect(renderer_, &dst);
    SDL_RenderCopy(renderer_, pointer_, nullptr, &r);
    SDL_RenderSetClipRect(renderer_, nullptr);
  }

  Uint64 start_ = 0;
  double frequency_ = 1;
  double clock_ = 0, lastidle_ = -10, lastpresent_ = -1000, frame_ = 1000.0 / 60.0;
  static constexpr int idlerun = 4;  // empty checks in a row, each within 1 ms, before a rest
  int idlechecks_ = 0;
  ScriptPlayer player_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture *texture_ = nullptr, *pointer_ = nullptr;
  int texturew_ = 0, textureh_ = 0, pointerw_ = 0, pointerh_ = 0;
  std::vector<uint32_t> pixels_;
  Shown shown_;
  bool audio_ = false, audiotried_ = false;
  int lastmx_ = -1, lastmy_ = -1;
  unsigned lastbuttons_ = ~0u, hostbuttons_ = 0;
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

void usewindow(const std::vector<ScriptLine>& script) {
  setbackend(std::make_unique<Window>(script));
}

}  // namespace pc

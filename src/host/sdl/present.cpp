// The window's picture is drawn by the program itself into the window's
// surface: for a 640x350 page of colour numbers that changes a few pixels at
// a time, converting and scaling just the changed rectangles and handing
// only those to the display costs far less than uploading the page as a
// texture and drawing the whole window through a 3D driver, and needs no
// 3D driver at all (no start-up time or memory for one). Where SDL has no
// surface of its own for the display, it puts this one on a texture itself.
#include "host/sdl/present.h"

#include <SDL_syswm.h>

#include <algorithm>

#include "platform/mousedriver.h"
#include "platform/private/pointershape.h"
#include "host/sdl/window.h"

namespace pc {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// X tells a window whether it is fully covered only when asked; SDL does
// not ask, so the window's event mask gets the question added. Xlib is
// reached the way SDL reaches it, at run time.
void watchcovering(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  static void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return;
  using getattributes = Status (*)(Display*, Window, XWindowAttributes*);
  using selectinput = int (*)(Display*, Window, long);
  auto get = reinterpret_cast<getattributes>(SDL_LoadFunction(xlib, "XGetWindowAttributes"));
  auto select = reinterpret_cast<selectinput>(SDL_LoadFunction(xlib, "XSelectInput"));
  XWindowAttributes a;
  if (!get || !select || !get(info.info.x11.display, info.info.x11.window, &a)) return;
  select(info.info.x11.display, info.info.x11.window, a.your_event_mask | VisibilityChangeMask);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// 1 when the message says the window is fully covered, 0 when it says it
// is not, -1 for any other message.
int coveredmessage(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return -1;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type != VisibilityNotify) return -1;
  return x.xvisibility.state == VisibilityFullyObscured ? 1 : 0;
}
#else
void watchcovering(SDL_Window*) {}
int coveredmessage(const SDL_Event&) { return -1; }
#endif

}  // namespace

Presenter::Presenter(SDL_Window* window) : window_(window) {
  arrow_ = pointerargb(&arroww_, &arrowh_);
  watchcovering(window);
  Uint32 flags = SDL_GetWindowFlags(window);
  shown_ = !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
  takechanges();  // the first present draws everything anyway
}

void Presenter::event(const SDL_Event& e) {
  int covered = coveredmessage(e);
  if (covered >= 0) {
    // Uncovered parts come with an expose, which shows them again.
    covered_ = covered == 1;
    return;
  }
  if (e.type != SDL_WINDOWEVENT) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      shown_ = true;
      expose_ = true;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      shown_ = false;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      expose_ = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      outw_ = -1;  // the window's surface is made anew, and drawn whole
      pixels_.wholepage();
      break;
    default:
      break;
  }
}

// In the 320-pixel mode the driver drew its 16-unit-wide shape on 8
// double-wide pixels, so the arrow keeps its size on the monitor.
Rect Presenter::pointerrect(const ShownPointer& p) const {
  int units = std::max(1, mousedrv_xunits());
  return Rect{p.x, p.y, p.x + (arroww_ + units - 1) / units - 1, p.y + arrowh_ - 1};
}

bool Presenter::pending() {
  pixels_.collect();
  ShownPointer p = shownpointer();
  if (p != pointer_) {
    if (pointer_.on) pixels_.add(pointerrect(pointer_));
    if (p.on) pixels_.add(pointerrect(p));
  }
  return pixels_.waiting() || expose_ || p != pointer_;
}

SDL_Rect Presenter::picture() {
  surface();
  return area_;
}

bool Presenter::surface() {
  if (outw_ < 0 || !surface_) {
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_) return false;
    outw_ = surface_->w;
    outh_ = surface_->h;
    pixels_.wholepage();
  }
  const Screen& s = screen();
  if (s.width != pagew_ || s.height != pageh_) {
    pagew_ = s.width;
    pageh_ = s.height;
    pixels_.wholepage();
  }
  if (pixels_.whole()) {
    Area a = fourbythree(outw_, outh_);
    area_ = SDL_Rect{a.x, a.y, a.w, a.h};
    scaler_.setup(pagew_, pageh_, a.w, a.h);
  }
  return true;
}

void Presenter::drawpointer(const Rect& r) {
  ShownPointer p = shownpointer();
  if (!p.on) return;
  Rect a = pointerrect(p);
  int units = std::max(1, mousedrv_xunits());
  for (int y = std::max(r.top, a.top); y <= std::min(r.bottom, a.bottom); y++)
    for (int x = std::max(r.left, a.left); x <= std::min(r.right, a.right); x++) {
      int ax = (x - p.x) * units;
      if (ax >= arroww_) continue;
      uint32_t c = arrow_[(y - p.y) * arroww_ + ax];
      if (c >> 24) pixels_.pixels()[static_cast<size_t>(y) * pixels_.width() + x] = c & 0xFFFFFF;
    }
}

bool Presenter::present() {
  if (!pending() || !seen() || !surface()) return false;
  const bool direct = surface_->format->format == SDL_PIXELFORMAT_RGB888 ||
                      surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
  uint32_t* out;
  int pitch;
  if (direct) {
    out = static_cast<uint32_t*>(surface_->pixels) + static_cast<size_t>(area_.y) * (surface_->pitch / 4) + area_.x;
    pitch = surface_->pitch / 4;
  } else {
    staging_.resize(static_cast<size_t>(std::max(area_.w, 1)) * std::max(area_.h, 1));
    out = staging_.data();
    pitch = area_.w;
  }
  std::vector<SDL_Rect> shown;
  if (pixels_.whole()) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    expose_ = true;
  }
  for (const Rect& r : pixels_.paint()) {
    drawpointer(r);
    Rect o = scaler_.affected(r);
    if (o.left > o.right || o.top > o.bottom) continue;
    scaler_.render(pixels_.pixels(), o, out, pitch);
    SDL_Rect d{o.left, o.top, o.right - o.left + 1, o.bottom - o.top + 1};
    if (!direct) {
      SDL_ConvertPixels(d.w, d.h, SDL_PIXELFORMAT_RGB888, out + static_cast<size_t>(d.y) * pitch + d.x, pitch * 4,
                        surface_->format->format,
                        static_cast<uint8_t*>(surface_->pixels) + (area_.y + d.y) * surface_->pitch +
                            (area_.x + d.x) * surface_->format->BytesPerPixel,
                        surface_->pitch);
    }
    d.x += area_.x;
    d.y += area_.y;
    shown.push_back(d);
  }
  if (expose_)
    SDL_UpdateWindowSurface(window_);
  else if (!shown.empty())
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
  pointer_ = shownpointer();
  pixels_.shown();
  expose_ = false;
  return true;
}

}  // namespace pc

/*
 * Sleeps in ppoll on the X connection's descriptor, so display traffic or the timeout ends the
 * wait. watchdisplay fills the shared state that waitdisplay reads, so it has to run first.
 * Without a descriptor, SDL's wait or a plain sleep takes over.
 */
#include "host/sdl/displaywait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace pc {

namespace {
#if defined(SDL_VIDEO_DRIVER_X11)
Display* xdisplay = nullptr;
int xfd = -1;
using queuedfn = int (*)(Display*, int);
queuedfn queued = nullptr;  // XEventsQueued, reached as SDL reaches Xlib
#endif
}  // namespace

bool watchdisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // Cleared first, so that a failure below leaves xfd at -1 and waitdisplay on its fallback.
  xdisplay = nullptr;
  xfd = -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  static void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return false;
  queued = reinterpret_cast<queuedfn>(SDL_LoadFunction(xlib, "XEventsQueued"));
  if (!queued) return false;
  xdisplay = info.info.x11.display;
  xfd = ConnectionNumber(xdisplay);
  return xfd >= 0;
#else
  (void)window;
  return false;
#endif
}

void waitdisplay(double ms) {
  if (ms <= 0) return;
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (xfd >= 0) {
    // Events that Xlib has read already (while drawing, say) would never
    // wake the poll.
    if (queued(xdisplay, QueuedAlready) > 0) return;
    pollfd p{xfd, POLLIN, 0};
    // 16.5 ms gives 0 s and 16,500,000 ns; whole seconds are taken out because tv_nsec must stay
    // below 1e9.
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>((ms - 1000.0 * static_cast<time_t>(ms / 1000)) * 1e6)};
    ppoll(&p, 1, &t, nullptr);
    return;
  }
#endif
  // The null event leaves arrivals queued for the caller; 2.7 ms is cut to 2.
  if (ms >= 1.0)
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
  else
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

}  // namespace pc

/*
 * Takes snapshots of the visible page and the driver's pointer, and passes real time and the
 * host's pointer on to the platform only when time advances or the pointer changes.
 */
#include "host/realtime.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/mousedriver.h"
#include "platform/private/screen.h"

namespace pc {

PageLook pagelook() {
  const Screen& s = screen();
  PageLook now;
  now.version = s.version;
  now.visual = s.visual;
  now.width = s.width;
  now.height = s.height;
  if (s.width > 0) now.palette = currentpalette();
  return now;
}

ShownPointer shownpointer() {
  const Screen& s = screen();
  ShownPointer p;
  p.width = s.width;
  p.height = s.height;
  p.on = s.width > 0 && mousedrv_present() && mousedrv_visible();
  if (p.on) {
    int mx = 0, my = 0;
    mousedrv_position(&mx, &my);
    // Driver units to pixels: at two units a pixel, 639 gives 319.
    p.x = mx / std::max(1, mousedrv_xunits());
    p.y = my;
  }
  return p;
}

double RealClock::move(double now) {
  if (now > clock_) {
    double from = clock_;
    // Stored first, so a move() made during clockmoved would not report this stretch again.
    clock_ = now;
    clockmoved(from, now);
  }
  return now;
}

bool HostPointer::at(int x, int y, unsigned buttons) {
  const Screen& s = screen();
  if (s.width <= 0 || s.height <= 0) return false;
  x = std::clamp(x, 0, s.width - 1);
  y = std::clamp(y, 0, s.height - 1);
  int mx = x * mousedrv_xunits();
  // Compared in driver units, since followed() stores those.
  if (mx == lastmx_ && y == lastmy_ && buttons == lastbuttons_) return false;
  lastmx_ = mx;
  lastmy_ = y;
  lastbuttons_ = buttons;
  mousedrv_update(mx, y, buttons);
  return true;
}

}  // namespace pc

// The resident mouse driver: one record of what the driver knows (range,
// position, buttons, visibility counter, the user handler and its mask), the
// calls a program makes, and the calls the backends make when the hardware
// moves.
#include "platform/mousedriver.h"

#include <algorithm>

#include "platform/private/backend.h"
#include "platform/private/screen.h"

namespace pc {

uint8_t biosvideomode = 3;  // 80x25 colour text, as DOS leaves it

namespace {

struct Driver {
  bool present = true;
  int xmin = 0, xmax = 639, ymin = 0, ymax = 199;
  int x = 320, y = 100;
  unsigned buttons = 0;
  int visibility = -1;  // the pointer shows only while this is 0
  uint16_t mask = 0;
  mouseuserhandler handler = nullptr;
  unsigned moves = 0;  // calls of function 4
};

Driver drv;

// The published event bits for a button: pressed, released.
struct ButtonBits {
  unsigned down;
  unsigned pressed;
  unsigned released;
};
constexpr ButtonBits buttonbits[3] = {
    {1, leftpressed, leftreleased},
    {2, rightpressed, rightreleased},
    {4, middlepressed, middlereleased}};

constexpr unsigned movedbit = mousemoved;

// The screen the driver sizes itself for at a reset; in text mode (no
// graphics open) drivers assume the 640x200 virtual screen.
void screensize(int* width, int* height) {
  const Screen& s = screen();
  if (s.width > 0 && s.height > 0) {
    *width = s.width;
    *height = s.height;
  } else {
    *width = 640;
    *height = 200;
  }
}

void clampposition() {
  drv.x = std::clamp(drv.x, drv.xmin, drv.xmax);
  drv.y = std::clamp(drv.y, drv.ymin, drv.ymax);
}

void callhandler(unsigned events) {
  uint16_t bits = static_cast<uint16_t>(events & drv.mask);
  if (bits != 0 && drv.handler != nullptr) {
    drv.handler(bits, static_cast<uint16_t>(drv.buttons), static_cast<uint16_t>(drv.x),
                static_cast<uint16_t>(drv.y));
  }
}

}  // namespace

int mousedrv_xunits() { return screen().width == 320 ? 2 : 1; }

void mousedrv_reset(uint16_t* present, uint16_t* buttons) {
  if (!drv.present) {
    // No driver hooked the interrupt: the registers come back unchanged (0).
    *present = 0;
    *buttons = 0;
    return;
  }
  int width = 0, height = 0;
  screensize(&width, &height);
  drv.xmin = 0;
  drv.xmax = width * mousedrv_xunits() - 1;
  drv.ymin = 0;
  drv.ymax = height - 1;
  drv.x = width * mousedrv_xunits() / 2;
  drv.y = height / 2;
  drv.visibility = -1;
  drv.mask = 0;
  drv.handler = nullptr;
  *present = 0xFFFF;
  *buttons = 3;
}

void mousedrv_show() {
  if (drv.present && drv.visibility < 0) ++drv.visibility;
}

void mousedrv_hide() {
  if (drv.present) --drv.visibility;
}

void mousedrv_status(uint16_t* buttons, uint16_t* x, uint16_t* y) {
  checkinput();
  *buttons = static_cast<uint16_t>(drv.present ? drv.buttons : 0);
  *x = static_cast<uint16_t>(drv.x);
  *y = static_cast<uint16_t>(drv.y);
}

void mousedrv_moveto(int x, int y) {
  if (!drv.present) return;
  drv.x = x;
  drv.y = y;
  clampposition();
  ++drv.moves;
}

void mousedrv_xrange(int min, int max) {
  if (!drv.present) return;
  drv.xmin = std::min(min, max);
  drv.xmax = std::max(min, max);
  clampposition();
}

void mousedrv_yrange(int min, int max) {
  if (!drv.present) return;
  drv.ymin = std::min(min, max);
  drv.ymax = std::max(min, max);
  clampposition();
}

void mousedrv_sethandler(uint16_t mask, mouseuserhandler handler) {
  if (!drv.present) return;
  drv.mask = mask;
  drv.handler = handler;
}

void mousedrv_setpresent(bool present) {
  drv.present = present;
  if (!present) {
    drv.handler = nullptr;
    drv.mask = 0;
    drv.visibility = -1;
    drv.buttons = 0;
  }
}

bool mousedrv_present() { return drv.present; }

void mousedrv_update(int x, int y, unsigned buttons) {
  if (!drv.present) return;
  int oldx = drv.x, oldy = drv.y;
  drv.x = x;
  drv.y = y;
  clampposition();
  unsigned events = (drv.x != oldx || drv.y != oldy) ? movedbit : 0;
  for (const ButtonBits& b : buttonbits) {
    bool was = (drv.buttons & b.down) != 0;
    bool is = (buttons & b.down) != 0;
    if (is && !was) events |= b.pressed;
    if (!is && was) events |= b.released;
  }
  drv.buttons = buttons & 7u;
  if (events != 0) callhandler(events);
}

void mousedrv_raw(unsigned events, int x, int y) {
  if (!drv.present) return;
  drv.x = x;
  drv.y = y;
  clampposition();
  // Keep the button state in step with what the call claims happened.
  for (const ButtonBits& b : buttonbits) {
    if (events & b.pressed) drv.buttons |= b.down;
    if (events & b.released) drv.buttons &= ~b.down;
  }
  callhandler(events);
}

bool mousedrv_visible() { return drv.present && drv.visibility == 0; }

void mousedrv_position(int* x, int* y) {
  *x = drv.x;
  *y = drv.y;
}

unsigned mousedrv_buttons() { return drv.buttons; }

unsigned mousedrv_moves() { return drv.moves; }

mouseuserhandler mousedrv_handler() { return drv.handler; }

uint16_t mousedrv_mask() { return drv.mask; }

void mousedrv_range(int* xmin, int* xmax, int* ymin, int* ymax) {
  *xmin = drv.xmin;
  *xmax = drv.xmax;
  *ymin = drv.ymin;
  *ymax = drv.ymax;
}

}  // namespace pc

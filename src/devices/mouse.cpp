// Mouse and keyboard input: the calls into the mouse driver, the event
// handler that the driver calls, the start-up decision whether the mouse is
// used, and the waits every part shares.
#include "devices/mouse.h"

#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "platform/bios.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"

mousestatetype mousestate;
mouseinfotype mouseinfo;

namespace {

// The pointer range last set with mouselimits and remember 0; a pop-up menu
// narrows the range and puts this one back when it closes.
struct mousewindowtype {
  int16_t x1, y1, x2, y2;
};
mousewindowtype mousewindow;

// BIOS video modes that let the driver size its screen like the program's.
constexpr uint8_t biosmode640x200 = 6;
constexpr uint8_t biosmode640x480 = 15;

}  // namespace

mouseinfotype* mousereset() {
  pc::mousedrv_reset(&mouseinfo.present, &mouseinfo.buttons);
  return &mouseinfo;
}

void mouseshow() { pc::mousedrv_show(); }

void mousehide() { pc::mousedrv_hide(); }

void mousemoveto(int x, int y) { pc::mousedrv_moveto(x, y); }

void mousexlimits(int min, int max) { pc::mousedrv_xrange(min, max); }

void mouseylimits(int min, int max) { pc::mousedrv_yrange(min, max); }

void mousesethandler(uint16_t mask, void (*handler)(uint16_t, uint16_t, uint16_t, uint16_t)) {
  pc::mousedrv_sethandler(mask, handler);
}

// Called by the driver at interrupt time: four stores and nothing else.
void mousehandler(uint16_t events, uint16_t buttons, uint16_t x, uint16_t y) {
  mousestate.events = events;
  mousestate.buttons = buttons;
  mousestate.x = x;
  mousestate.y = y;
}

void mouselimits(uint8_t remember, int x1, int y1, int x2, int y2) {
  if (remember == 0) {
    mousewindow.x1 = static_cast<int16_t>(x1);
    mousewindow.y1 = static_cast<int16_t>(y1);
    mousewindow.x2 = static_cast<int16_t>(x2);
    mousewindow.y2 = static_cast<int16_t>(y2);
  }
  mousexlimits(mousewindow.x1, mousewindow.x2);
  mouseylimits(mousewindow.y1, mousewindow.y2);
}

void mousesetup(int argc, char** argv) {
  if (argc > 1 && argv[1] != nullptr && (argv[1][0] == 'K' || argv[1][0] == 'k')) {
    gamestate.mouseinuse = 0;
    return;
  }

  // Drivers size their screen by the BIOS mode byte; graphics modes the BIOS
  // does not know get the byte of a mode of the same size for the reset.
  const uint8_t savedmode = peekb(biosdatasegment, biosvideomodebyte);
  if (screeninfo.graphdriver == HERCMONO) {
    pokeb(biosdatasegment, biosvideomodebyte, biosmode640x200);
  } else if (screeninfo.graphdriver == MCGA && screeninfo.graphmode == MCGAMED) {
    pokeb(biosdatasegment, biosvideomodebyte, biosmode640x200);
  } else if (screeninfo.graphdriver == MCGA && screeninfo.graphmode == MCGAHI) {
    pokeb(biosdatasegment, biosvideomodebyte, biosmode640x480);
  }

  mouseinfotype* info = mousereset();
  if (info->present != 0) {
    gamestate.mouseinuse = 1;
    mousesethandler(playmask, mousehandler);
    // Keep the pointer off the message band and the rightmost columns.
    mouselimits(0, 0, 0, (screeninfo.maxx - 4) * screeninfo.xscale, picturebottom(screeninfo.maxy));
  } else {
    gamestate.mouseinuse = 0;
  }

  pokeb(biosdatasegment, biosvideomodebyte, savedmode);
}

uint16_t mouseevents() {
  uint16_t buttons, x, y;
  pc::mousedrv_status(&buttons, &x, &y);  // the poll during which the handler may run
  return mousestate.events;
}

void waitinput(uint8_t usemouse) {
  if (usemouse == 1) {
    mouseshow();
    mousestate.events = 0;
    while (mouseevents() == 0 && bioskey(1) == 0) {
    }
    mousehide();
  } else {
    while (bioskey(1) == 0) {
    }
  }
}

void flushkeys() {
  while (bioskey(1) != 0) bioskey(0);
}

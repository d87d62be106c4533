// The pop-up menu: a framed box of rows over the screen, worked with the
// arrow keys or with the mouse, that leaves the screen as it found it.
#include "ui/popup.h"

#include <cstdlib>
#include <cstring>

#include "devices/keys.h"
#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/message.h"

void* (*menumalloc)(size_t size) = std::malloc;

namespace {

constexpr int16_t menumargin = 6;
constexpr int16_t rowpitch = 10;
constexpr int16_t minwidth = 8;

// The row under the pointer. Unsigned, as the pointer never leaves the box
// while the menu runs.
int8_t rowunderpointer(int16_t top, int16_t count) {
  uint16_t row = static_cast<uint16_t>(mousestate.y - top - menumargin) / rowpitch;
  if (row >= static_cast<uint16_t>(count)) row = static_cast<uint16_t>(count - 1);
  return static_cast<int8_t>(row);
}

// Waits for a mouse event and turns it into the key it stands for; a move
// to another row moves the selection and gives no key.
uint16_t mousekey(int8_t* selection, int16_t top, int16_t count) {
  mouseshow();
  mousestate.events = 0;
  uint16_t events;
  while ((events = mouseevents()) == 0) {
  }
  // Movement alone: follow the pointer until it reaches another row or a
  // button does something. The handler keeps y up to date meanwhile.
  while (events == pc::mousemoved) {
    int8_t row = rowunderpointer(top, count);
    if (row != *selection) {
      *selection = row;
      break;
    }
    events = mouseevents();
  }
  mousehide();
  flushkeys();  // keys pressed while the mouse works the menu are dropped
  // The word as it stands now, not as the wait saw it: a release that
  // follows its press at once may have come in while the keys were flushed,
  // and would be lost once the next wait clears the word. A mere move that
  // came in after a button does not undo the button.
  const uint16_t now = mousestate.events;
  if (now != pc::mousemoved) events = now;
  // A release may come in one call with a last movement.
  if (events == pc::rightreleased || events == (pc::rightreleased | pc::mousemoved)) return keyesc;
  if (events == pc::leftreleased || events == (pc::leftreleased | pc::mousemoved)) {
    *selection = rowunderpointer(top, count);
    return keyenter;
  }
  return 0;
}

uint16_t keyboardkey() {
  while (bioskey(1) == 0) {
  }
  return static_cast<uint16_t>(bioskey(0));
}

// Where a menu of count rows, items[0] characters wide, stands: centred.
struct menubox {
  int16_t left, right, top, bottom;
  int16_t stripleft, stripright;  // the highlight bar's columns
};

menubox placemenu(const char* const* items, int16_t count) {
  int16_t w = static_cast<int16_t>(std::strlen(items[0]));
  if (w < minwidth) w = minwidth;
  const int16_t cx = screeninfo.maxx / 2;
  const int16_t cy = screeninfo.maxy / 2;
  menubox b;
  b.left = cx - (4 * w + 6);
  b.right = cx + 4 * w + 8;
  b.top = cy - 5 * count - 13;
  b.bottom = cy + 5 * count - 5;
  b.stripleft = b.left + menumargin;
  b.stripright = b.stripleft + 8 * w + 2;
  return b;
}

// The box, its double frame and its rows of text.
void drawmenu(const menubox& b, const char* const* items, int16_t count, int16_t colour, int16_t fillcolour) {
  setcolor(colour);
  setfillstyle(SOLID_FILL, fillcolour);
  bar(b.left, b.top, b.right, b.bottom);
  rectangle(b.left, b.top, b.right, b.bottom);
  rectangle(b.left + 2, b.top + 2, b.right - 2, b.bottom - 2);
  const int16_t textx = b.left + menumargin;
  int16_t texty = b.top + menumargin;
  for (int16_t i = 0; i < count; ++i) printxy(LEFT_TEXT, &textx, &texty, "%s", items[i]);
}

// The bar moves over the rows until a key ends the choice (Esc, Space or
// Enter, or their mouse equivalents); the bar's strip is saved in strip.
uint16_t choose(const menubox& b, int8_t* selection, int16_t count, void* strip, uint8_t usemouse) {
  const int16_t xscale = static_cast<int16_t>(screeninfo.xscale);
  int16_t rowtop = b.top + menumargin + rowpitch * *selection;
  if (usemouse) {
    mousexlimits(b.stripleft * xscale, (b.right - 3) * xscale);
    mouseylimits(b.top + menumargin, b.bottom - 3);
    mousesethandler(menumask, mousehandler);
    mousemoveto((b.right - 6) * xscale, rowtop + 5);
  }

  uint16_t key = 0;
  do {
    getimage(b.stripleft, rowtop, b.stripright, rowtop + 8, strip);
    putimage(b.stripleft, rowtop, strip, NOT_PUT);

    key = usemouse ? mousekey(selection, b.top, count) : keyboardkey();

    int8_t sel = *selection;
    if (key == keyup) --sel;
    if (key == keydown) ++sel;
    if (sel < 0) sel = static_cast<int8_t>(count - 1);
    if (sel >= count) sel = 0;
    *selection = sel;

    putimage(b.stripleft, rowtop, strip, COPY_PUT);
    rowtop = b.top + menumargin + rowpitch * *selection;
  } while (key != keyesc && key != keyspace && key != keyenter);
  return key;
}

}  // namespace

uint8_t popupmenu(const char* const* items, int8_t* selection, int16_t count,
                  int16_t colour, int16_t fillcolour, uint8_t usemouse) {
  const int8_t entryselection = *selection;
  const int oldcolour = getcolor();
  fillsettingstype oldfill;
  getfillsettings(&oldfill);

  const menubox b = placemenu(items, count);
  void* under = menumalloc(imagesize(b.left, b.top, b.right, b.bottom));
  void* strip = under ? menumalloc(imagesize(b.stripleft, 0, b.stripright, 8)) : nullptr;
  if (!under || !strip) {
    std::free(under);
    putmessage("OUT OF MEMORY: MENU", 1, usemouse, 100);
    return menucancelled;
  }

  getimage(b.left, b.top, b.right, b.bottom, under);
  drawmenu(b, items, count, colour, fillcolour);
  // A negative selection would put the bar outside the box: open on the
  // first row then too.
  if (*selection >= count || *selection < 0) *selection = 0;
  const uint16_t key = choose(b, selection, count, strip, usemouse);

  putimage(b.left, b.top, under, COPY_PUT);
  setcolor(oldcolour);
  setfillstyle(oldfill.pattern, oldfill.color);
  std::free(strip);
  std::free(under);

  if (usemouse) {
    mouselimits(1, 0, 0, 0, 0);
    mousesethandler(playmask, mousehandler);
  }

  if (key == keyesc) {
    *selection = entryselection;
    return menucancelled;
  }
  return static_cast<uint8_t>(*selection);
}

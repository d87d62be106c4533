// The message line across the bottom of the screen, and formatted text that
// walks down the screen one line per call.
#include "ui/message.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

constexpr size_t linesize = 80;  // 79 characters and the terminator
constexpr size_t narrowline = 39;  // what the 320-pixel mode has room for

// Copies as much of text as fits after what buf already holds.
void appendtext(char* buf, const char* text) {
  size_t used = std::strlen(buf);
  size_t room = linesize - 1 - used;
  size_t add = std::strlen(text);
  if (add > room) add = room;
  std::memcpy(buf + used, text, add);
  buf[used + add] = '\0';
}

void drawline(char* buf) {
  if (screeninfo.xscale == 2 && std::strlen(buf) > narrowline - 1) buf[narrowline] = '\0';
  outtextxy(screeninfo.maxx / 2, messagetop(screeninfo.maxy) + 2, buf);
}

}  // namespace

void putmessage(const char* text, uint8_t wait, uint8_t usemouse, uint16_t pause) {
  char buf[linesize] = "";
  if (text != nullptr) appendtext(buf, text);

  settextjustify(CENTER_TEXT, TOP_TEXT);
  int top = messagetop(screeninfo.maxy);
  bar(0, top, screeninfo.maxx, screeninfo.maxy);
  rectangle(0, top, screeninfo.maxx, screeninfo.maxy);

  if (wait == 1) {
    if (usemouse == 0) {
      appendtext(buf, ":PRESS ANY KEY");
      drawline(buf);
      bioskey(0);
    } else {
      appendtext(buf, ":PRESS ANY BUTTON");
      drawline(buf);
      mouseshow();
      mousestate.events = 0;
      // The key or the button that ends the wait is left for the caller.
      while (mouseevents() == 0 && bioskey(1) == 0) {
      }
      mousehide();
    }
  } else {
    drawline(buf);
  }

  if (pause != 0) delay(pause);
}

int16_t printxy(int16_t justify, const int16_t* x, int16_t* y, const char* format, ...) {
  char buf[linesize];
  settextjustify(justify, TOP_TEXT);
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) {
    buf[0] = '\0';
    n = 0;
  } else if (n > static_cast<int>(sizeof buf) - 1) {
    n = static_cast<int>(sizeof buf) - 1;  // what was drawn, not what was asked
  }
  outtextxy(*x, *y, buf);
  *y = static_cast<int16_t>(*y + textheight("H") + 2);
  return static_cast<int16_t>(n);
}

// The title screen that opens the game and the exit screen that closes it.
#include "ui/screens.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "sound/music.h"
#include "sound/tunes.h"
#include "ui/message.h"

namespace {

// Fletcher's sum over the title texts: cheap, and a changed, swapped or
// dropped character changes it.
constexpr uint16_t textsum(const char* text, uint16_t sum) {
  uint16_t a = sum & 0xFF, b = sum >> 8;
  for (; *text; ++text) {
    a = static_cast<uint16_t>((a + static_cast<uint8_t>(*text)) % 255);
    b = static_cast<uint16_t>((b + a) % 255);
  }
  return static_cast<uint16_t>(b << 8 | a);
}

constexpr uint16_t titlesum = textsum(titleline, 0);
// Whoever edits the title line learns it here, not from a player.
static_assert(titlesum == 0x39F9, "the title line has been altered");

struct titlecolours {
  int shadow;  // also the fan's
  int title;
  bool drawshadow;
};

titlecolours choosecolours() {
  switch (screeninfo.colourclass) {
    case 0:
      for (int i = 0; i < 16; ++i) setpalette(i, getdefaultpalette()->colors[i]);
      // 62 and 57 by their low four bits pick entries 14 and 9: yellow, light blue.
      return {62, 57, true};
    case 1: return {static_cast<int>(screeninfo.maxcolour), static_cast<int>(screeninfo.maxcolour), false};
    default: return {2, 1, true};
  }
}

void drawfan(int apexx, int apexy) {
  const int step = screeninfo.maxx / 16;
  for (int x = 0; x < screeninfo.maxx; x += step) line(apexx, apexy, x, picturebottom(screeninfo.maxy));
}

// Ten passes over the fan, each line one colour further than the one before,
// so the colours run along the fan; colour 0 blanks a line for a moment.
void shimmer(int apexx, int apexy) {
  const int step = screeninfo.maxx / 16;
  int colour = 0;
  for (int pass = 0; pass < 10; ++pass) {
    for (int x = 0; x < screeninfo.maxx; x += step) {
      colour = (colour + 1) % screeninfo.numcolours;
      setcolor(colour);
      line(apexx, apexy, x, picturebottom(screeninfo.maxy));
    }
  }
}

// The title tune to its end, or to the end of the string during which the
// player pressed a key or a button.
void playtitletune() {
  for (const char* part : titletune) {
    playtune(part);
    if (gamestate.mouseinuse == 1 && mouseevents() != 0) break;
    if (bioskey(1) != 0) break;
  }
}

}  // namespace

bool titletextsintact() {
  // Read the text as it lies in memory now, not as the compiler knew it.
  const char* volatile text = titleline;
  return textsum(text, 0) == titlesum;
}

void titlescreen() {
  const titlecolours colours = choosecolours();
  const int size = screeninfo.xscale == 2 ? 2 : 4;
  const int offset = screeninfo.xscale == 2 ? 1 : 3;
  const int apexx = screeninfo.midx;
  const int apexy = screeninfo.midy + screeninfo.charheight * size;

  cleardevice();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
  settextjustify(CENTER_TEXT, TOP_TEXT);
  setcolor(colours.shadow);
  if (colours.drawshadow) outtextxy(screeninfo.midx + offset, screeninfo.midy + offset, titleline);
  drawfan(apexx, apexy);
  setcolor(colours.title);
  outtextxy(screeninfo.midx, screeninfo.midy, titleline);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

  shimmer(apexx, apexy);

  if (gamestate.mouseinuse == 1) {
    mouseshow();
    mousestate.events = 0;  // a button pressed during the shimmer does not count
  }
  playtitletune();
  if (gamestate.mouseinuse == 1) mousehide();
  flushkeys();  // the key that ended the tune is not meant for the game
  delay(500);

  setcolor(static_cast<int>(screeninfo.maxcolour));
  settextjustify(CENTER_TEXT, TOP_TEXT);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void exitscreen() {
  // A terminal gets its screen cleared and its colours back, as the prompt
  // would after a DOS program; a file or pipe gets nothing.
  if (isatty(fileno(stdout))) {
    std::fputs("\x1b[0m\x1b[2J\x1b[H", stdout);
    std::fflush(stdout);
  }
}

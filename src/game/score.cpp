// The score: the status line in the message band, the test for a whole
// picture, and the banner and tune that end a puzzle.
#include <cstdint>
#include <cstdio>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "game/board.h"
#include "state/gamestate.h"
#include "game/score.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "sound/music.h"
#include "sound/tunes.h"
#include "ui/message.h"

void showstatus() {
  // Stars for the free views still left, then the count.
  char viewstext[8];
  switch (gamestate.views) {
    case 0: std::snprintf(viewstext, sizeof viewstext, "***"); break;
    case 1: std::snprintf(viewstext, sizeof viewstext, " **"); break;
    case 2: std::snprintf(viewstext, sizeof viewstext, "  *"); break;
    default: std::snprintf(viewstext, sizeof viewstext, "%3d", gamestate.views); break;
  }
  if (gamestate.score < 0) gamestate.score = 0;

  setcolor(screeninfo.backcolour);
  setfillstyle(SOLID_FILL, screeninfo.maxcolour);

  char text[80];
  int level = gamestate.level + 1;
  int exchanges = (gamestate.swaps + 1) / 2;
  if (screeninfo.xscale == 1)
    std::snprintf(text, sizeof text,
                  "     SCORE =%4d       LEVEL =%2d      SWAPS =%3d      VIEWS =%3s     ",
                  gamestate.score, level, exchanges, viewstext);
  else
    std::snprintf(text, sizeof text, "SCORE=%4d,LEV=%2d,SWAPS=%3d,VIEWS=%3s", gamestate.score,
                  level, exchanges, viewstext);
  putmessage(text, 0, gamestate.mouseinuse, 1);

  setcolor(screeninfo.maxcolour);
  setfillstyle(SOLID_FILL, screeninfo.backcolour);
}

namespace {

// Every square at home; apart from checksolved, which waits on the tune
// (similar.cpp's samepixels says why).
[[gnu::noinline]] bool allhome() {
  for (int16_t r = 0; r < gridrows; r++)
    for (int16_t c = 0; c < gridcols; c++)
      if (squares[c][r].piece != squares[c][r].home) return false;
  return true;
}

}  // namespace

uint8_t checksolved() {
  gamestate.swaps = static_cast<int16_t>(gamestate.swaps + 1);
  if (!allhome()) return 0;

  gamestate.puzzleover = 1;
  char banner[40];
  std::snprintf(banner, sizeof banner, "LEVEL %1d, SCORE %4d", gamestate.level + 1, gamestate.score);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  bar(0, 0, screeninfo.maxx, 2 * screeninfo.charheight + 4);
  setcolor(screeninfo.maxcolour);
  outtextxy(screeninfo.midx, 0, banner);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

  if (gamestate.mouseinuse == 1) mousestate.events = 0;
  if (gamestate.soundon == 1) {
    for (const char* part : solvedtune) {
      playtune(part);
      // A key or a button cuts the tune short at the end of a part.
      if (gamestate.mouseinuse == 1 && mouseevents() != 0) break;
      if (bioskey(1) != 0) break;
    }
  }
  flushkeys();
  return 1;
}

// The view of the solved picture: page 1 shown where there is one, else the
// board unscrambled in place and scrambled back to the same arrangement.
#include <cstdint>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "game/board.h"
#include "state/gamestate.h"
#include "state/levels.h"
#include "game/score.h"
#include "game/view.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "ui/message.h"

namespace {

// Positions in reading order, so "from t onward" is a plain index range.
int16_t colof(int i) { return static_cast<int16_t>(i % gridcols); }
int16_t rowof(int i) { return static_cast<int16_t>(i / gridcols); }
squaretype& at(int i) { return squares[colof(i)][rowof(i)]; }

void unscramble(int count) {
  for (int t = 0; t < count; t++)
    for (int s = t; s < count; s++)
      if (at(s).piece == at(t).home) exchangesquares(0, colof(s), rowof(s), colof(t), rowof(t));
}

void scrambleback(int count) {
  for (int t = 0; t < count; t++)
    for (int s = t; s < count; s++)
      if (at(t).saved == at(s).piece) exchangesquares(0, colof(t), rowof(t), colof(s), rowof(s));
}

void viewbyunscrambling() {
  int count = gridcols * gridrows;
  for (int i = 0; i < count; i++) at(i).saved = at(i).piece;
  if (gamestate.selected == 1) unmarkselection();
  unscramble(count);
  putmessage("Press any key/button to start", 0, 0, 0);
  waitinput(gamestate.mouseinuse);
  putmessage("Wait, Scrambling ...", 0, 0, 0);
  scrambleback(count);
  if (gamestate.selected == 1) markselection();
}

}  // namespace

void viewpicture() {
  if (squarebuf1 == nullptr || squarebuf2 == nullptr) return;

  putmessage("Unscrambling ...", 0, 0, 0);
  if (!levels[gamestate.level].freeviews && gamestate.views < 999) gamestate.views++;
  if (gamestate.views > 3) gamestate.score = static_cast<int16_t>(gamestate.score - 10);

  if (screeninfo.secondpage == 1) {
    setvisualpage(1);
    setactivepage(1);
    waitinput(gamestate.mouseinuse);
    setvisualpage(0);
    setactivepage(0);
  } else {
    viewbyunscrambling();
  }

  showstatus();
  flushkeys();
  delay(700);
}

// The start of a puzzle: the prompt, the grid over the picture, the pieces
// numbered, the solved board kept on page 1, and the scramble in view.
#include <cstdint>

#include "devices/keys.h"
#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "game/board.h"
#include "state/gamestate.h"
#include "game/play.h"
#include "game/similar.h"
#include "game/start.h"
#include "pictures/picker.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "ui/message.h"

namespace {

// True when the player wants to go on, false for a cancel.
bool startprompt() {
  if (gamestate.mouseinuse == 0) {
    putmessage("PRESS ANY KEY TO START, ESC TO CANCEL", 0, 0, 0);
    uint16_t key = static_cast<uint16_t>(bioskey(0));
    flushkeys();  // keys typed ahead of the start would act in play
    return key != keyesc;
  }
  putmessage("LEFT BUTTON TO START, RIGHT TO CANCEL", 0, 0, 0);
  mouseshow();
  mousestate.events = 0;
  uint16_t events;
  while ((events = mouseevents()) == 0) {
  }
  mousehide();
  if (events == pc::rightreleased || events == pc::rightpressed) {
    delay(1000);
    return false;
  }
  return true;
}

}  // namespace

// Positions of the table, and the grid lines that then belong to each square.
// Kept apart from the puzzle's start, which waits (similar.cpp's samepixels
// says why), as are the copy to page 1 and the scramble.
[[gnu::noinline]] void laygrid() {
  for (int16_t row = 0; row < gridrows; row++) {
    for (int16_t col = 0; col < gridcols; col++) {
      placesquare(col, row);
      const squaretype& s = squares[col][row];
      putimage(s.left, s.top, hdash, COPY_PUT);
      putimage(s.left, s.top, vdash, COPY_PUT);
    }
  }
}

namespace {

// The solved board on page 1, for a view that only has to show it.
[[gnu::noinline]] void copytopageone() {
  setactivepage(1);
  for (int16_t row = 0; row < gridrows; row++)
    for (int16_t col = 0; col < gridcols; col++) exchangesquares(1, col, row, col, row);
  setactivepage(1);
  putmessage("Press any key/button to start", 0, 0, 0);
  setactivepage(0);
}

[[gnu::noinline]] void scramble() {
  for (int pass = 0; pass < 2; pass++) {
    for (int16_t row = 0; row < gridrows; row++) {
      for (int16_t col = 0; col < gridcols; col++) {
        int16_t r2 = static_cast<int16_t>(rtl_rand() % gridrows);
        int16_t c2 = static_cast<int16_t>(rtl_rand() % gridcols);
        exchangesquares(0, col, row, c2, r2);
      }
    }
  }
}

}  // namespace

bool startpuzzle() {
  if (!startprompt()) return false;
  laygrid();
  // The grid for whatever hosts the game (a page outlines the square under a
  // finger): square width and height in pixels, columns, rows.
  const int16_t grid[] = {squarewidth, squareheight, gridcols, gridrows};
  for (unsigned i = 0; i < 4; i++) pokeb(biosdatasegment, biosintraapp + 1 + i, static_cast<unsigned char>(grid[i]));
  findsimilar();
  if (screeninfo.secondpage == 1) copytopageone();
  putmessage("Wait, Scrambling ...", 0, 0, 0);
  if (gamestate.mouseinuse == 1) mousestate.events = 0;
  scramble();
  // The starting press may still be held: play drops its release.
  holdfromstart(gamestate.mouseinuse == 1 ? mousestate.buttons : 0);
  putmessage(shownname(gamestate.picturename).c_str(), 0, 0, 0);
  pokeb(biosdatasegment, biosintraapp, 1);  // in play, until playpuzzle ends it
  return true;
}

// Play: one input step by keyboard or mouse, the selection and exchange of
// squares, and the blinking frame of the keyboard cursor.
#include <cstdint>

#include "devices/keys.h"
#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "game/board.h"
#include "state/gamestate.h"
#include "game/play.h"
#include "game/score.h"
#include "game/view.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "sound/tunes.h"
#include "ui/mainmenu.h"

namespace {

struct cursorkeytype {
  uint16_t key;
  int16_t dc, dr;
};

constexpr cursorkeytype cursorkeys[] = {
    {keyup, 0, -1},   {keydown, 0, 1},  {keyleft, -1, 0},  {keyright, 1, 0},
    {keyhome, -1, -1}, {keypgup, 1, -1}, {keyend, -1, 1}, {keypgdn, 1, 1},
};

// Buttons held down since a press that play did not take: the one that
// started the puzzle, ended a view or worked a menu.
uint16_t heldelsewhere = 0;

struct buttonreleasetype {
  uint16_t button;  // bit of the buttons word
  uint16_t released;
};

constexpr buttonreleasetype buttonreleases[] = {
    {1, pc::leftreleased}, {2, pc::rightreleased}, {4, pc::middlereleased}};

// Takes the event word of a mouse step; the release of a button held since a
// press play did not take is no event: a press held over the scramble must
// not select the square it comes up on. Only a word that is that release and
// nothing else is dropped: any other word stands whole, so a combined word
// stays no event rather than turning into the other button's. The word is
// then empty, so an event that comes in while the step is busy (its chime,
// say) is the next step's.
uint16_t takeevents() {
  uint16_t events = mousestate.events;
  mousestate.events = 0;
  for (const buttonreleasetype& b : buttonreleases) {
    if ((heldelsewhere & b.button) != 0 && events == b.released) events = 0;
  }
  heldelsewhere = static_cast<uint16_t>(heldelsewhere & mousestate.buttons);
  return events;
}

// A menu or a view took its own events: none of them is play's, nor the
// release of a button still down from them.
void tookaside() {
  mousestate.events = 0;
  heldelsewhere = mousestate.buttons;
}

// Returns 1 when the key selected a square.
uint8_t keyboardstep() {
  uint8_t result = 0;
  if (bioskey(1) != 0) gamestate.lastkey = static_cast<uint16_t>(bioskey(0));

  int16_t dc = 0, dr = 0;
  switch (gamestate.lastkey) {
    case keyspace:
    case keyenter:
      selectsquare();
      result = 1;
      break;
    case keybigv:
    case keysmallv:
      viewpicture();
      break;
    case keyesc:
      mainmenu();
      break;
    default:
      for (const cursorkeytype& k : cursorkeys) {
        if (k.key == gamestate.lastkey) {
          dc = k.dc;
          dr = k.dr;
        }
      }
      break;
  }

  // Each axis on its own, so a diagonal against one edge slides along it.
  int16_t col = static_cast<int16_t>(gamestate.cursorcol + dc);
  int16_t row = static_cast<int16_t>(gamestate.cursorrow + dr);
  if (col >= 0 && col != gridcols) gamestate.cursorcol = col;
  if (row >= 0 && row != gridrows) gamestate.cursorrow = row;
  gamestate.lastkey = 0;
  return result;
}

uint8_t mousestep() {
  uint8_t result = 0;
  int16_t oldcol = gamestate.cursorcol, oldrow = gamestate.cursorrow;
  // A click that came in while the last step was busy is not cleared away.
  if (mousestate.events == 0) waitinput(1);

  uint16_t col = static_cast<uint16_t>(mousestate.x / static_cast<uint16_t>(squarewidth)) /
                 screeninfo.xscale;
  uint16_t row = static_cast<uint16_t>(mousestate.y / static_cast<uint16_t>(squareheight));
  // The pointer's range allows one square past the grid at most; anything
  // further would be outside the table, so it is refused the same way.
  gamestate.cursorcol = col >= static_cast<uint16_t>(gridcols) ? oldcol : static_cast<int16_t>(col);
  gamestate.cursorrow = row >= static_cast<uint16_t>(gridrows) ? oldrow : static_cast<int16_t>(row);

  while (bioskey(1) != 0) {
    gamestate.lastkey = static_cast<uint16_t>(bioskey(0));
    if (gamestate.lastkey == keybigv || gamestate.lastkey == keysmallv) {
      viewpicture();
      tookaside();
    } else if (gamestate.lastkey == keyesc) {
      mainmenu();
      tookaside();
    }
  }

  switch (takeevents()) {
    case pc::leftreleased:
      selectsquare();
      result = 1;
      break;
    case pc::rightreleased:
      mainmenu();
      tookaside();
      break;
    case pc::middlereleased:
      viewpicture();
      tookaside();
      break;
    default:
      break;
  }
  gamestate.lastkey = 0;
  return result;
}

}  // namespace

uint8_t playinput() {
  uint8_t result = 0;
  if (gamestate.mouseinuse == 0 && keyboardstep() == 1) result = 1;
  // Tested after the keyboard part: a switch to the mouse in the menu just
  // opened by Esc carries on with the mouse in this same step.
  if (gamestate.mouseinuse == 1 && mousestep() == 1) result = 1;
  return result;
}

void holdfromstart(uint16_t buttons) { heldelsewhere = buttons; }

void selectsquare() {
  if (gamestate.selected == 0) {
    gamestate.selected = 1;
    gamestate.selectcol = gamestate.cursorcol;
    gamestate.selectrow = gamestate.cursorrow;
    markselection();
    return;
  }

  gamestate.selected = 0;
  unmarkselection();
  exchangesquares(0, gamestate.selectcol, gamestate.selectrow, gamestate.cursorcol,
                  gamestate.cursorrow);

  bool same = gamestate.cursorcol == gamestate.selectcol && gamestate.cursorrow == gamestate.selectrow;
  const squaretype& here = squares[gamestate.cursorcol][gamestate.cursorrow];
  if (here.piece == here.home) {
    if (gamestate.soundon == 1) chime();
  } else if (!same) {
    gamestate.score = static_cast<int16_t>(gamestate.score - 10);
  }
  // The two selections of one square each count in checksolved; take them back.
  if (same) gamestate.swaps = static_cast<int16_t>(gamestate.swaps - 2);
  showstatus();
}

void blinkcursor() {
  if (gamestate.mouseinuse != 0) return;
  bool firstpass = true;
  while (bioskey(1) == 0) {
    if (firstpass && gamestate.flashcursor == 1) flashsquare(gamestate.cursorcol, gamestate.cursorrow);
    firstpass = false;
    const squaretype& s = squares[gamestate.cursorcol][gamestate.cursorrow];
    int x = s.left, y = s.top;
    // The first sweep lights the four sides in turn, the second takes them away.
    for (int sweep = 0; sweep < 2; sweep++) {
      putimage(x, y, hdash, XOR_PUT);
      delay(20);
      putimage(x, y, vdash, XOR_PUT);
      delay(20);
      putimage(x, y + squareheight, hdash, XOR_PUT);
      delay(20);
      putimage(x + squarewidth, y, vdash, XOR_PUT);
    }
  }
}

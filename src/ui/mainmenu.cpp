// The main menu and its settings commands: the one place after start-up
// where the game's settings change.
#include "ui/mainmenu.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/mouse.h"
#include "devices/printdump.h"
#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "state/levels.h"
#include "pictures/loadpicture.h"
#include "pictures/picker.h"
#include "platform/graphics.h"
#include "ui/popup.h"

int8_t mainselection = 0;
int8_t levelselection = startinglevel;
int8_t soundselection = 0;
int8_t inputselection = 0;
int8_t printselection = 0;
int8_t helpquitselection = 0;

namespace {

// Each first item is as long as the longest of its menu: it sets the width.
const char* const mainitems[] = {"  START   ", "  IMAGES", "  PCX",   "  LEVEL", "  HELP",
                                 "  SOUND",    "  MOUSE",  "  PRINT", "  QUIT"};
const char* const mousehelp[] = {" LEFT button to select   ", " RIGHT button for Menu   ",
                                 " press the V key to View ", " or MIDDLE button to View"};
const char* const keyhelp[] = {" Use ARROWS to move   ", " SPACEBAR to select   ",
                               " ESC to skip selection", " or to CALL the MENU  ",
                               " V to view the puzzle "};
const char* const sounditems[] = {"  SOUND    ", "  NO SOUND"};
const char* const inputitems[] = {"  KEYBOARD  ", "  MOUSE"};
const char* const printitems[] = {" DOT-MATRIX LPT1 ", " DOT-MATRIX LPT2 ", " CANCEL PRINT"};
const char* const quititems[] = {" Continue with the Puzzle ", " ------  EXIT TO DOS -----"};

template <size_t n>
constexpr int16_t rows(const char* const (&)[n]) {
  return static_cast<int16_t>(n);
}
static_assert(rows(mainitems) == mainrowcount, "one item for each row of mainrows");

uint8_t openmenu(const char* const* items, int8_t* selection, int16_t count) {
  return popupmenu(items, selection, count, static_cast<int16_t>(screeninfo.maxcolour), 0,
                   gamestate.mouseinuse);
}

void choosepicture(uint8_t source) {
  gamestate.picturesource = source;
  gamestate.pictureok = pickpicture();
  if (gamestate.pictureok == 1) mainselection = START;
}

// The level menu, one row per level of the table, each as wide as the
// longest name. Made apart from the menus, which wait (similar.cpp's
// samepixels says why), as is the saved screen.
[[gnu::noinline]] std::vector<const char*> levelitems() {
  static std::vector<std::string> texts;
  size_t longest = 0;
  for (uint8_t l = 0; l < levels.count; l++) longest = std::max(longest, std::strlen(levels[l].name));
  texts.clear();
  for (uint8_t l = 0; l < levels.count; l++) {
    std::string item = std::string("  ") + levels[l].name;
    texts.push_back(item + std::string(longest + 4 - item.size(), ' '));
  }
  std::vector<const char*> items;
  for (const std::string& t : texts) items.push_back(t.c_str());
  return items;
}

// The new grid takes effect with the next puzzle, which this one ends.
void chooselevel() {
  const std::vector<const char*> items = levelitems();
  uint8_t row = openmenu(items.data(), &levelselection, static_cast<int16_t>(items.size()));
  if (row == menucancelled) return;
  gamestate.puzzleover = 1;
  mainselection = START;
  gamestate.level = row;
}

void showhelp() {
  if (gamestate.mouseinuse == 1)
    openmenu(mousehelp, &helpquitselection, rows(mousehelp));
  else
    openmenu(keyhelp, &helpquitselection, rows(keyhelp));
}

void choosesound() {
  uint8_t row = openmenu(sounditems, &soundselection, rows(sounditems));
  if (row == 0) gamestate.soundon = 1;
  if (row == 1) gamestate.soundon = 0;
}

void chooseinput() {
  inputselection = gamestate.mouseinuse ? 1 : 0;
  uint8_t row = openmenu(inputitems, &inputselection, rows(inputitems));
  if (row == 0) gamestate.mouseinuse = 0;
  // Without a driver that answered at start-up the keyboard stays.
  if (row == 1 && mouseinfo.present != 0) gamestate.mouseinuse = 1;
}

// The whole screen as it was, in bands small enough for any image buffer,
// so that a puzzle in progress goes on as it stood once the picture has been
// printed.
struct savedscreen {
  std::vector<void*> bands;
  palettetype palette;
};

constexpr int bandrows = 25;

[[gnu::noinline]] void savescreen(savedscreen& saved) {
  // The whole screen, not only the part the game uses: a PCX picture may
  // cover the columns and rows beyond it (Hercules, MCGA 640x480).
  const int right = getmaxx(), last = getmaxy();
  for (int top = 0; top <= last; top += bandrows) {
    int bottom = std::min(top + bandrows - 1, last);
    void* band = std::malloc(imagesize(0, top, right, bottom));
    saved.bands.push_back(band);
    if (band) getimage(0, top, right, bottom, band);
  }
  getpalette(&saved.palette);
}

[[gnu::noinline]] void restorescreen(savedscreen& saved) {
  // A PCX picture brings its own palette; the board was shown in the old one.
  if (screeninfo.colourclass == 0 || screeninfo.colourclass == 2) {
    palettetype now;
    getpalette(&now);
    if (std::memcmp(&now, &saved.palette, sizeof now) != 0) setallpalette(&saved.palette);
  }
  int top = 0;
  for (void* band : saved.bands) {
    if (band) putimage(0, top, band, COPY_PUT);
    std::free(band);
    top += bandrows;
  }
  saved.bands.clear();
}

void printpicture() {
  uint8_t row = openmenu(printitems, &printselection, rows(printitems));
  if (row != 0 && row != 1) return;
  // Drawing a picture whose file is not there would end the game; there is
  // nothing to print then.
  if (!picturefileopens(gamestate.picturename)) return;
  const int oldcolour = getcolor();
  fillsettingstype oldfill;
  getfillsettings(&oldfill);
  savedscreen saved;
  savescreen(saved);
  loadpicture(gamestate.picturename.c_str());
  printscreen(0, 0, screeninfo.maxx, screeninfo.maxy, row);
  restorescreen(saved);
  setcolor(oldcolour);
  setfillstyle(oldfill.pattern, oldfill.color);
}

// True when the answer ends the main menu.
bool askquit() {
  helpquitselection = 1;
  uint8_t row = openmenu(quititems, &helpquitselection, rows(quititems));
  if (row == 0) return true;
  if (row == 1) {
    gamestate.puzzleover = 1;
    gamestate.quit = 1;
    return true;
  }
  return false;
}

}  // namespace

void mainmenu() {
  bool done = false;
  for (;;) {
    helpquitselection = 0;
    uint8_t row = openmenu(mainitems, &mainselection, rows(mainitems));
    switch (row) {
      case START: done = true; break;
      case IMAGES: choosepicture(1); break;
      case PCX: choosepicture(0); break;
      case LEVEL: chooselevel(); break;
      case HELP: showhelp(); break;
      case SOUND: choosesound(); break;
      case MOUSE: chooseinput(); break;
      case PRINT: printpicture(); break;
      case QUIT: done = askquit(); break;
      default: break;
    }
    if (row == menucancelled || done) return;
  }
}

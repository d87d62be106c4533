// The spine of the game: start-up in a fixed order, then the menu loop, the
// picture loop (one puzzle each pass) and the play loop (one input step each
// pass), and the way down at the end.
#include <cstdio>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "game/board.h"
#include "state/gamestate.h"
#include "state/levels.h"
#include "game/play.h"
#include "game/score.h"
#include "game/start.h"
#include "pictures/loadpicture.h"
#include "pictures/picker.h"
#include "platform/bios.h"
#include "platform/graphics.h"
#include "platform/pcxkit.h"
#include "platform/runtime.h"
#include "ui/mainmenu.h"
#include "ui/message.h"
#include "ui/screens.h"

namespace {

// Someone who edits the title texts out of the program gets no game.
void checktitletexts() {
  if (titletextsintact()) return;
  closegraph();  // nothing to close before graphics has started
  std::puts("TILVEN: THE PROGRAM HAS BEEN ALTERED");
  std::fflush(stdout);
  pc::terminate(1);
}

void startingsettings() {
  gamestate.quit = 0;
  gamestate.newpicture = 0;
  gamestate.soundon = 1;
  gamestate.picturesource = 1;
  gamestate.level = startinglevel;
  gamestate.picturename = "TILVEN.GRF";
}

// One puzzle on the current picture and grid, from the buffers to their
// release. Kept a function of its own, called afresh for each puzzle: an
// engine that compiles its better code for a function while it runs (a
// browser's WebAssembly) gives that code only to the calls that follow, so
// the drawing and the search for look-alike squares get it from the second
// puzzle on, where inside the game's one long call they never would.
[[gnu::noinline]] void playpuzzle() {
  gamestate.selected = 0;
  gamestate.puzzleover = 0;
  gamestate.cursorcol = 0;
  gamestate.cursorrow = 0;
  setgrid(gamestate.level);
  allocimages();
  loadpicture(gamestate.picturename.c_str());
  if (!startpuzzle()) {
    gamestate.newpicture = 1;
    gamestate.puzzleover = 1;
  }
  // Drawn after a cancel too: the line shows until the menu covers it.
  gamestate.score = 1000;
  gamestate.swaps = 0;
  gamestate.views = 0;
  showstatus();

  while (gamestate.puzzleover == 0) {
    // A solved picture is done with: the picker comes next.
    if (playinput() == 1 && checksolved() == 1) gamestate.newpicture = 1;
    if (gamestate.puzzleover == 0) blinkcursor();
  }
  pokeb(biosdatasegment, biosintraapp, 0);  // the puzzle is no longer in play
  releaseimages();
}

}  // namespace

int gamemain(int argc, char** argv) {
  checktitletexts();
  videosetup(argc, argv);
  mousesetup(argc, argv);
  checktitletexts();
  titlescreen();
  startingsettings();
  pcx_setbuffer(pcxbuffer, sizeof pcxbuffer);

  while (gamestate.quit == 0) {
    putmessage(titleline, 0, 0, 0);
    gamestate.pictureok = pickpicture();
    mainmenu();
    gamestate.newpicture = gamestate.pictureok == 0 ? 1 : 0;
    while (gamestate.quit == 0 && gamestate.newpicture == 0) {
      playpuzzle();
      // A picture chosen during play whose file does not open (a folder, a
      // file gone) would end the game when drawn: choose again instead. A
      // PCX picture that merely failed to display is played again, as the
      // player asked (LEVEL).
      if (gamestate.newpicture == 0 && !picturefileopens(gamestate.picturename))
        gamestate.newpicture = 1;
    }
  }

  // The driver is reset when it answered at start-up, whatever the player
  // chose to play with since.
  if (mouseinfo.present != 0) mousereset();
  closegraph();
  exitscreen();
  return 0;
}

// Drawing the current picture: a GRF file through the renderer, a PCX file
// through the PCX display kit.
#include "pictures/loadpicture.h"

#include <string>

#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "pictures/grf.h"
#include "pictures/picker.h"
#include "platform/graphics.h"
#include "platform/pcxkit.h"
#include "ui/message.h"

uint8_t pcxbuffer[12000];
uint8_t pcxpalette[64];

namespace {

// A PCX failure the player acknowledges before the game goes on.
void pcxnotice(const char* text) { putmessage(text, 1, gamestate.mouseinuse, 500); }

}  // namespace

// The file is found whatever the case of its name, as on DOS.
void loadpicture(const char* filename) {
  const std::string file = picturefile(filename);
  if (gamestate.picturesource == 1) {
    drawgrf(shownname(file).c_str(), file.c_str(), static_cast<int16_t>(screeninfo.backcolour),
            static_cast<int16_t>(screeninfo.maxcolour), static_cast<int16_t>(screeninfo.xscale),
            static_cast<uint8_t>(screeninfo.yscale), screeninfo.colourclass);
  } else {
    gamestate.pictureok = showpcx(file.c_str());
  }
}

// Kept apart from loadpicture, which may draw a GRF file instead.
[[gnu::noinline]] uint8_t showpcx(const char* filename) {
  if (screeninfo.pcxdisplay < 0) {
    pcxnotice("CANNOT READ PCX FILE");
    return 0;
  }
  bool hercules = screeninfo.graphdriver == HERCMONO;
  // The monochrome adapters have no palette to load.
  bool monochrome = hercules || screeninfo.graphdriver == EGAMONO;
  if (hercules) pcx_hercconfig(1);
  if (pcx_setdisplay(screeninfo.pcxdisplay) != 0) {
    pcxnotice("Set Display Error");
    return 0;
  }
  if (!monochrome) {
    if (pcx_getfilepalette(screeninfo.pcxdisplay, filename, pcxpalette) != 0) {
      pcxnotice("Get Palette Error");
      return 0;
    }
    if (pcx_setpalette(pcxpalette) != 0) {
      pcxnotice("Set Palette Error");
      return 0;
    }
  }
  cleardevice();
  putmessage(shownname(filename).c_str(), 0, 0, 0);
  if (pcx_displayfile(filename, 0, 0, 0) != 0) {
    pcxnotice("Display Error");
    return 0;
  }
  return 1;
}

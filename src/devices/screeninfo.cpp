// Video start-up: the adapter and mode from the command-line letter or by
// detection, the screen metrics, and the one exit for errors we cannot survive.
#include "devices/screeninfo.h"

#include <cctype>
#include <cstdio>
#include <tuple>

#include "state/gamestate.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/pcxkit.h"
#include "platform/runtime.h"
#include "sound/music.h"

screeninfotype screeninfo;

namespace {

// The driver a forcing letter asks for; 0 lets detection decide.
int16_t driverofletter(char letter) {
  switch (letter) {
    case 'C': case 'G': return CGA;
    case 'E': case 'F': return EGA;
    case 'H': return HERCMONO;
    case 'L': return EGA64;
    case 'M': case 'Q': return MCGA;
    case 'N': return EGAMONO;
    case 'V': return VGA;
    default: return DETECT;
  }
}

// Mode and the settings that go with it, by driver, and for CGA, MCGA and
// EGA by the letter that picks the variant (0: any other letter). A driver
// without a row keeps what detection found, in two colours on one page.
struct adaptersettingtype {
  int16_t driver;
  char letter;
  int16_t graphmode, pcxdisplay;
  uint16_t xscale, yscale;
  uint8_t colourclass, secondpage;
};

const adaptersettingtype adaptersettings[] = {
    {CGA, 'G', CGAHI, pcxCGA_640x200x2, 1, 2, 1, 0},
    {CGA, 0, CGAC3, pcxCGA_320x200x4, 2, 2, 2, 0},
    {MCGA, 'Q', MCGAHI, pcxVGA_640x480x2, 1, 1, 1, 0},
    {MCGA, 0, MCGAMED, -99, 1, 2, 1, 0},
    {EGA, 'F', EGAHI, pcxEGA_640x350x16, 1, 1, 1, 0},
    {EGA, 0, EGAHI, pcxEGA_640x350x16, 1, 1, 0, 1},
    {EGA64, 0, EGA64LO, pcxEGA_640x200x16, 1, 2, 0, 0},
    {EGAMONO, 0, EGAMONOHI, pcxEGA_640x350x2, 1, 1, 1, 0},
    {HERCMONO, 0, HERCMONOHI, pcxHERC_720x348x2, 1, 1, 1, 1},
    {VGA, 0, VGAMED, pcxEGA_640x350x16, 1, 1, 0, 1},
};

void settingsofadapter(char letter) {
  screeninfotype& s = screeninfo;
  s.xscale = 1;
  s.yscale = 1;
  s.colourclass = 1;
  s.secondpage = 0;
  for (const adaptersettingtype& a : adaptersettings) {
    if (a.driver != s.graphdriver || (a.letter != 0 && a.letter != letter)) continue;
    std::tie(s.graphmode, s.pcxdisplay, s.xscale, s.yscale, s.colourclass, s.secondpage) =
        std::tie(a.graphmode, a.pcxdisplay, a.xscale, a.yscale, a.colourclass, a.secondpage);
    return;
  }
}

}  // namespace

void videosetup(int argc, char** argv) {
  rtl_srand(pc::timeofdayseed());
  delay(0);  // the library's delay calibrates itself on its first call
  calibratedelay();

  char letter = 'D';
  if (argc >= 2 && argv[1] != nullptr)
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(argv[1][0])));

  // Text output after closegraph already goes one way on this machine, so
  // the BIOS switch of S needs nothing more than falling back to detection.
  if (letter == 'S') letter = 'D';
  if (letter == 'J') {
    gamestate.flashcursor = 1;
    letter = 'D';
  } else {
    gamestate.flashcursor = 0;
  }

  screeninfo = screeninfotype{};
  int driver = driverofletter(letter);
  int mode = 0;
  if (driver == DETECT) detectgraph(&driver, &mode);
  screeninfo.graphdriver = static_cast<int16_t>(driver);
  screeninfo.graphmode = static_cast<int16_t>(mode);

  settingsofadapter(letter);
  if (letter == 'P') screeninfo.secondpage = 0;

  if (registerbgidriver(CGA_driver) < 0) pc::terminate(1);
  if (registerbgidriver(EGAVGA_driver) < 0) pc::terminate(1);
  if (registerbgidriver(Herc_driver) < 0) pc::terminate(1);

  driver = screeninfo.graphdriver;
  mode = screeninfo.graphmode;
  initgraph(&driver, &mode, "");
  int result = graphresult();
  if (result != grOk) {
    std::printf("GRAPHICS ERROR : %d\n", result);
    std::fflush(stdout);
    pc::terminate(1);
  }

  screeninfo.numcolours = static_cast<int16_t>(getmaxcolor() + 1);
  int x = getmaxx();
  int y = getmaxy();
  screeninfo.maxx = static_cast<int16_t>(x > 639 ? 639 : x);
  screeninfo.maxy = static_cast<int16_t>(y > 349 ? 349 : y);
  screeninfo.midx = static_cast<int16_t>(screeninfo.maxx / 2);
  screeninfo.midy = static_cast<int16_t>(screeninfo.maxy / 2);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, TOP_TEXT);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setfillstyle(EMPTY_FILL, 0);

  screeninfo.charheight = static_cast<int16_t>(textheight("H"));
  screeninfo.backcolour = 0;
  screeninfo.maxcolour = static_cast<uint16_t>(screeninfo.numcolours - 1);
}

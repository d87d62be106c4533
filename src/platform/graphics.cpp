// Modes, start and end, pages, colours and styles of the graphics library.
#include "platform/graphics.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/private/backend.h"
#include "platform/private/graphicsstate.h"

namespace pc {
namespace gfx {

namespace {

Settings thesettings;

// One row of the table below. The colour count and the model are separate facts: EGA64HI has 4
// colours but still goes through the Ega16 palette.
struct ModeInfo {
  int driver, mode;
  int width, height, colours, pages;
  ColourModel model;
};

// Every mode of the resident drivers, with the pages each has video memory for.
const ModeInfo modes[] = {
    {CGA, CGAC0, 320, 200, 4, 1, ColourModel::Cga4},
    {CGA, CGAC1, 320, 200, 4, 1, ColourModel::Cga4},
    {CGA, CGAC2, 320, 200, 4, 1, ColourModel::Cga4},
    {CGA, CGAC3, 320, 200, 4, 1, ColourModel::Cga4},
    {CGA, CGAHI, 640, 200, 2, 1, ColourModel::Mono2},
    {MCGA, MCGAC0, 320, 200, 4, 1, ColourModel::Cga4},
    {MCGA, MCGAC1, 320, 200, 4, 1, ColourModel::Cga4},
    {MCGA, MCGAC2, 320, 200, 4, 1, ColourModel::Cga4},
    {MCGA, MCGAC3, 320, 200, 4, 1, ColourModel::Cga4},
    {MCGA, MCGAMED, 640, 200, 2, 1, ColourModel::Mono2},
    {MCGA, MCGAHI, 640, 480, 2, 1, ColourModel::Mono2},
    {EGA, EGALO, 640, 200, 16, 4, ColourModel::Ega16},
    {EGA, EGAHI, 640, 350, 16, 2, ColourModel::Ega16},
    {EGA64, EGA64LO, 640, 200, 16, 1, ColourModel::Ega16},
    {EGA64, EGA64HI, 640, 350, 4, 1, ColourModel::Ega16},
    {EGAMONO, EGAMONOHI, 640, 350, 2, 1, ColourModel::Mono2},
    {HERCMONO, HERCMONOHI, 720, 348, 2, 2, ColourModel::Mono2},
    {VGA, VGALO, 640, 200, 16, 4, ColourModel::Ega16},
    {VGA, VGAMED, 640, 350, 16, 2, ColourModel::Ega16},
    {VGA, VGAHI, 640, 480, 16, 1, ColourModel::Ega16},
};

// Line patterns of the predefined styles, the first pixel in the top bit.
const unsigned linepatterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// The predefined fill patterns, one byte per row, leftmost pixel in bit 7.
const uint8_t fillpatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // thin /
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // thick /
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // thick backslash
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // thin backslash
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x80, 0x80, 0x80},  // grid
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // every other pixel
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // sparse dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // dense dots
};

// Both numbers must match, since modes count from 0 again in each driver: mode 0 is CGAC0 as well
// as VGALO. The result points into the constant table, so it stays valid.
const ModeInfo* findmode(int driver, int mode) {
  for (const ModeInfo& m : modes)
    if (m.driver == driver && m.mode == mode) return &m;
  return nullptr;
}

// These are the drivers with rows in the mode table. A driver added there must be added here too,
// or initgraph refuses it before its modes are looked up.
bool resident(int driver) {
  return driver == CGA || driver == MCGA || driver == EGA || driver == EGA64 ||
         driver == EGAMONO || driver == HERCMONO || driver == VGA;
}

// Sets up the mode afresh: pages cleared, settings and palette as the
// library starts them.
void entermode(const ModeInfo& m) {
  Screen& s = mutablescreen();
  s.open = true;
  // Fields are paired by position, so both lists must keep the same order; two swapped numbers
  // would still compile.
  std::tie(s.driver, s.mode, s.width, s.height, s.colours, s.pagecount, s.model) =
      std::tie(m.driver, m.mode, m.width, m.height, m.colours, m.pages, m.model);
  // Each pixel takes a whole byte however few colours there are, so a 320 by 200 page is 64000
  // bytes. A pointer from activepage must not be kept across this call.
  s.pages.assign(m.pages, std::vector<uint8_t>(static_cast<size_t>(m.width) * m.height, 0));
  s.active = s.visual = 0;
  std::memcpy(s.palette, egadefaultpalette, sizeof s.palette);
  // Modes 0 to 3 of the four-colour drivers double as the CGA palette number: CGAC2 starts with
  // palette 2.
  s.cgapalette = m.model == ColourModel::Cga4 ? m.mode : 0;
  s.cgabackground = 0;
  markallchanged();

  // The reset would also wipe an error that graphresult has not yet reported, so the code is
  // carried across it.
  int keepresult = thesettings.result;
  thesettings = Settings();
  thesettings.result = keepresult;
  // Drawing starts in the highest colour: 15 of 16, 3 of 4 or 1 of 2. This must follow the reset,
  // which overwrites both fields.
  thesettings.colour = m.colours - 1;
  thesettings.fillcolour = m.colours - 1;
}

}  // namespace

Settings& settings() { return thesettings; }

// Gives eight bytes, one per row. USER_FILL is one past the table's last row, so it must be
// answered from the settings before the table is indexed; a number out of range falls back to
// solid.
const uint8_t* fillrows() {
  int p = thesettings.fillpattern;
  if (p == USER_FILL) return thesettings.userfill;
  if (p < 0 || p >= USER_FILL) p = SOLID_FILL;
  return fillpatterns[p];
}

// Null tells callers there is nothing to draw on. The open flag has to be tested, because
// closegraph leaves the pages in memory.
uint8_t* activepage() {
  Screen& s = mutablescreen();
  if (!s.open || s.active >= static_cast<int>(s.pages.size())) return nullptr;
  return s.pages[s.active].data();
}

// The corners are inclusive and may lie off the screen, as those from line can. The change is
// booked to the active page, which need not be the one on view.
void drawn(int left, int top, int right, int bottom) {
  markchanged(mutablescreen().active, Rect{left, top, right, bottom});
  noteactivity();
}

}  // namespace gfx
}  // namespace pc

using pc::gfx::mutablescreen;
using pc::gfx::settings;

// There is nothing to load, so success just returns the number it was given. A failure is both
// returned and left for graphresult.
int registerbgidriver(int driver) {
  if (driver == CGA_driver || driver == EGAVGA_driver || driver == Herc_driver) return driver;
  settings().result = grInvalidDriver;
  return grInvalidDriver;
}

void detectgraph(int* graphdriver, int* graphmode) {
  const pc::gfx::Adapter* found = pc::gfx::findadapter(pc::gfx::adaptername());
  // No adapter found and an adapter marked grNotDetected both count as failure. Success leaves an
  // older error code in place.
  if (found != nullptr && found->driver != grNotDetected) {
    *graphdriver = found->driver;
    *graphmode = found->mode;
    return;
  }
  *graphdriver = grNotDetected;
  *graphmode = 0;
  settings().result = grNotDetected;
}

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
  (void)pathtodriver;  // no driver files: only the resident drivers exist
  // The code goes to graphresult and into the caller's driver variable, so a program may check
  // either.
  auto fail = [graphdriver](int code) {
    settings().result = code;
    *graphdriver = code;
  };
  // DETECT is 0, so a driver variable set to zero asks for detection, which overwrites the
  // caller's mode as well.
  if (*graphdriver == DETECT) {
    detectgraph(graphdriver, graphmode);
    if (*graphdriver < 0) return fail(grNotDetected);
  }
  // A program that ran detectgraph itself hands on its failure code.
  if (*graphdriver < 0) return fail(grNotDetected);
  // A driver the library knows but has not linked in would be read from a
  // file, and there are none.
  if (*graphdriver < CGA || *graphdriver > PC3270) return fail(grInvalidDriver);
  // The order of the checks decides the code: driver 11 is out of range and gave grInvalidDriver,
  // driver 6 stops here with grFileNotFound, and VGA with mode 3 goes on to grInvalidMode.
  if (!pc::gfx::resident(*graphdriver)) return fail(grFileNotFound);
  const pc::gfx::ModeInfo* m = pc::gfx::findmode(*graphdriver, *graphmode);
  if (!m) return fail(grInvalidMode);
  int code = pc::backend().opendisplay();
  if (code != grOk) return fail(code);
  // entermode preserves the result, so an old error has to be cleared here.
  settings().result = grOk;
  pc::gfx::entermode(*m);
}

// Reading clears the code, so a caller that needs it twice must keep the first value.
int graphresult() {
  int r = settings().result;
  settings().result = grOk;
  return r;
}

void closegraph() {
  pc::Screen& s = mutablescreen();
  // A second call returns here, so the backend is not told to close twice.
  if (!s.open) return;
  // The pages stay as they were so that a last screenshot still shows them.
  s.open = false;
  pc::backend().closedisplay();
}

void setgraphmode(int mode) {
  pc::Screen& s = mutablescreen();
  // The driver stays the one initgraph chose; only its own modes can be reached. Null stands for
  // either a closed screen or an unknown mode, told apart below.
  const pc::gfx::ModeInfo* m = s.open ? pc::gfx::findmode(s.driver, mode) : nullptr;
  if (!m) {
    settings().result = s.open ? grInvalidMode : grNoInitGraph;
    return;
  }
  pc::gfx::entermode(*m);
}

int getgraphmode() { return mutablescreen().mode; }
// The highest coordinate, not the size: 639 for a width of 640. After closegraph the last mode
// still answers.
int getmaxx() { return mutablescreen().width - 1; }
int getmaxy() { return mutablescreen().height - 1; }
int getmaxcolor() { return mutablescreen().colours - 1; }

// A page the mode lacks is ignored without an error code. Nothing is redrawn, since the page on
// view does not change.
void setactivepage(int page) {
  pc::Screen& s = mutablescreen();
  if (page >= 0 && page < s.pagecount) s.active = page;
}

// Drawing still goes to the active page, so a program can build page 1 while page 0 is shown and
// then switch.
void setvisualpage(int page) {
  pc::Screen& s = mutablescreen();
  if (page >= 0 && page < s.pagecount && page != s.visual) {
    s.visual = page;
    pc::markallchanged();
  }
}

// Bits outside the mask are dropped rather than refused, so getcolor may return less than was
// passed.
void setcolor(int color) { settings().colour = color & pc::gfx::colourmask(); }
int getcolor() { return settings().colour; }

void setbkcolor(int color) {
  pc::Screen& s = mutablescreen();
  // Stored unmasked for getbkcolor, while the display uses the low four bits: 20 shows as colour
  // 4.
  settings().bkcolour = color;
  if (s.model == pc::ColourModel::Ega16)
    s.palette[0] = pc::egadefaultpalette[color & 15];
  else if (s.model == pc::ColourModel::Cga4)
    s.cgabackground = color & 15;
  // No pixel is rewritten; those numbered 0 merely look different, so the whole picture must be
  // shown again.
  pc::markallchanged();
}

int getbkcolor() { return settings().bkcolour; }

void setpalette(int colornum, int color) {
  pc::Screen& s = mutablescreen();
  if (s.model == pc::ColourModel::Ega16) {
    // Here the value is a raw six-bit palette entry, not a colour number as in setbkcolor. The
    // index wraps, so 17 changes entry 1.
    s.palette[colornum & 15] = static_cast<uint8_t>(color & 63);
  } else if (s.model == pc::ColourModel::Cga4) {
    // Only the background of a CGA palette can be chosen freely.
    if (colornum != 0) return;
    s.cgabackground = color & 15;
  } else {
    return;
  }
  pc::markallchanged();
}

palettetype* getdefaultpalette() {
  // Built on the first call and shared by every caller, so what one writes into it shows in later
  // calls.
  static palettetype defaults = [] {
    palettetype p{};
    p.size = MAXCOLORS + 1;
    for (int i = 0; i <= MAXCOLORS; ++i) p.colors[i] = static_cast<signed char>(pc::egadefaultpalette[i]);
    return p;
  }();
  return &defaults;
}

void getpalette(palettetype* palette) {
  const pc::Screen& s = mutablescreen();
  *palette = palettetype{};
  palette->size = static_cast<unsigned char>(s.colours);
  if (s.model == pc::ColourModel::Ega16) {
    // All sixteen entries are filled even when size is smaller, as in EGA64HI with its 4 colours.
    for (int i = 0; i < 16; ++i) palette->colors[i] = static_cast<signed char>(s.palette[i]);
  } else if (s.model == pc::ColourModel::Cga4) {
    palette->colors[0] = static_cast<signed char>(s.cgabackground);
    for (int i = 0; i < 3; ++i)
      palette->colors[i + 1] = static_cast<signed char>(pc::cgapalettecolours[s.cgapalette & 3][i]);
  } else {
    palette->colors[1] = MAXCOLORS;
  }
}

void setallpalette(const palettetype* palette) {
  pc::Screen& s = mutablescreen();
  if (s.model == pc::ColourModel::Ega16) {
    // A palette of size 4 changes entries 0 to 3 and leaves the others alone.
    for (int i = 0; i < 16 && i < palette->size; ++i) s.palette[i] = static_cast<uint8_t>(palette->colors[i] & 63);
  } else if (s.model == pc::ColourModel::Cga4) {
    s.cgabackground = palette->colors[0] & 15;
    // Colours 1..3 come as a set: the CGA palette whose first colour it is.
    for (int p = 0; p < 4; ++p)
      if (pc::cgapalettecolours[p][0] == palette->colors[1]) s.cgapalette = p;
  } else {
    return;
  }
  ++s.version;
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  pc::gfx::Settings& st = settings();
  // A bad style returns before anything is stored, so the old line style stays whole.
  if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE) {
    st.result = grError;
    return;
  }
  st.linestyle = linestyle;
  // The caller's pattern counts only for USERBIT_LINE, which has no entry in the four-entry table.
  st.linepattern = linestyle == USERBIT_LINE ? (upattern & 0xFFFF) : pc::gfx::linepatterns[linestyle];
  // Any width other than THICK_WIDTH becomes the normal one.
  st.thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

void setfillstyle(int pattern, int color) {
  pc::gfx::Settings& st = settings();
  if (pattern < EMPTY_FILL || pattern > USER_FILL) {  // USER_FILL: the last user pattern again
    st.result = grError;
    return;
  }
  st.fillpattern = pattern;
  st.fillcolour = color & pc::gfx::colourmask();
}

void getfillsettings(fillsettingstype* fillinfo) {
  // A user pattern is reported only as USER_FILL, without its rows.
  fillinfo->pattern = settings().fillpattern;
  fillinfo->color = settings().fillcolour;
}

void setfillpattern(const char* upattern, int color) {
  pc::gfx::Settings& st = settings();
  // Exactly eight bytes are read, and a zero byte is an empty row, not an end. The copy lets the
  // caller reuse its buffer.
  std::memcpy(st.userfill, upattern, 8);
  st.fillpattern = USER_FILL;
  st.fillcolour = color & pc::gfx::colourmask();
}

// The graphics library: the operations a DOS graphics program of its time
// called, with the same names, numbers and meaning, drawn into an in-memory
// framebuffer of colour numbers (see screen.h).
#pragma once

#include "platform/egacolours.h"

// Drivers, as detectgraph and initgraph number them.
enum graphics_drivers {
  DETECT = 0, CGA = 1, MCGA = 2, EGA = 3, EGA64 = 4, EGAMONO = 5,
  IBM8514 = 6, HERCMONO = 7, ATT400 = 8, VGA = 9, PC3270 = 10
};

// Modes within a driver (only those the program can ask for matter).
enum graphics_modes {
  CGAC0 = 0, CGAC1 = 1, CGAC2 = 2, CGAC3 = 3, CGAHI = 4,  // CGA
  MCGAC0 = 0, MCGAC1 = 1, MCGAC2 = 2, MCGAC3 = 3,
  MCGAMED = 4, MCGAHI = 5,                                 // MCGA
  EGALO = 0, EGAHI = 1,                                    // EGA
  EGA64LO = 0, EGA64HI = 1,                                // EGA with 64 KB
  EGAMONOHI = 0,                                           // EGA monochrome
  HERCMONOHI = 0,                                          // Hercules
  VGALO = 0, VGAMED = 1, VGAHI = 2                         // VGA
};

// graphresult codes.
enum graphics_errors {
  grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
  grInvalidDriver = -4, grNoLoadMem = -5, grNoScanMem = -6, grNoFloodMem = -7,
  grFontNotFound = -8, grNoFontMem = -9, grInvalidMode = -10, grError = -11,
  grIOerror = -12, grInvalidFont = -13, grInvalidFontNum = -14,
  grInvalidVersion = -18
};

enum putimage_ops { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };

enum line_styles { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };

enum fill_patterns {
  EMPTY_FILL = 0, SOLID_FILL = 1, LINE_FILL = 2, LTSLASH_FILL = 3, SLASH_FILL = 4,
  BKSLASH_FILL = 5, LTBKSLASH_FILL = 6, HATCH_FILL = 7, XHATCH_FILL = 8,
  INTERLEAVE_FILL = 9, WIDE_DOT_FILL = 10, CLOSE_DOT_FILL = 11, USER_FILL = 12
};

enum font_names { DEFAULT_FONT = 0 };
enum text_directions { HORIZ_DIR = 0, VERT_DIR = 1 };
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

// Resident drivers that a program links in and registers.
enum resident_drivers { CGA_driver = 1, EGAVGA_driver = 2, Herc_driver = 3 };

#define MAXCOLORS 15

// A palette as getpalette reads it: size entries, each an EGA palette value
// (rgbRGB) in the sixteen-colour modes. In the four-colour CGA mode entry 0
// is the background and entries 1..3 the RGBI colours of the CGA palette in
// force; in two-colour modes entry 1 is white.
struct palettetype {
  unsigned char size;
  signed char colors[MAXCOLORS + 1];
};

struct fillsettingstype {
  int pattern;
  int color;
};

int registerbgidriver(int driver);  // >= 0 on success
void detectgraph(int* graphdriver, int* graphmode);
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();  // the last error, then grOk
void closegraph();
void setgraphmode(int mode);  // clears the screen and resets the settings
int getgraphmode();
int getmaxx();
int getmaxy();
int getmaxcolor();

void setactivepage(int page);
void setvisualpage(int page);

void setcolor(int color);
int getcolor();
void setbkcolor(int color);  // palette entry 0
int getbkcolor();
void setpalette(int colornum, int color);
// The palette a sixteen-colour mode starts with.
palettetype* getdefaultpalette();
void getpalette(palettetype* palette);
// All entries at once, without clearing the screen: in the four-colour CGA
// mode the background and the CGA palette whose colours entries 1..3 are.
void setallpalette(const palettetype* palette);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setfillstyle(int pattern, int color);
void getfillsettings(fillsettingstype* fillinfo);
void setfillpattern(const char* upattern, int color);

void cleardevice();
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void floodfill(int x, int y, int border);
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);

unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
int textheight(const char* textstring);
int textwidth(const char* textstring);
void outtextxy(int x, int y, const char* textstring);

// drawgrf: reads a GRF file and draws it into the picture area, outline
// first, then the flood fills of the colour class in use.
#include "pictures/grf.h"

#include <cstdio>
#include <vector>

#include "devices/errorexit.h"
#include "devices/screeninfo.h"
#include "pictures/grfheader.h"
#include "pictures/grfrules.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "ui/message.h"

namespace {

// Fill patterns of the two-colour and four-colour classes, one byte per row.
const char fillpatterns[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00, 0x11},
    {0x33, 0x33, (char)0xCC, (char)0xCC, 0x33, 0x33, (char)0xCC, (char)0xCC},
    {(char)0xF0, (char)0xF0, (char)0xF0, (char)0xF0, 0x0F, 0x0F, 0x0F, 0x0F},
    {(char)0xAA, 0x55, (char)0xAA, 0x55, (char)0xAA, 0x55, (char)0xAA, 0x55},
    {(char)0xFF, (char)0xFF, (char)0xFF, (char)0xFF, (char)0xFF, (char)0xFF, (char)0xFF, (char)0xFF},
};

// CGA shades: pattern and colour of each of the sixteen shades.
struct cgashadetype {
  uint8_t pattern, colour;
};
const cgashadetype cgashades[16] = {
    {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 2}, {2, 2},
    {3, 2}, {4, 2}, {5, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3},
};

// Reads what the file holds at once, up to a read error, and closes it: the
// format is read a byte at a time, which through the C library costs a call
// a byte (and in the browser a call out to the page's files for every few).
std::vector<uint8_t> readall(FILE* f) {
  std::vector<uint8_t> data;
  uint8_t chunk[16384];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + got);
  std::fclose(f);
  return data;
}

// Clamps a value the format leaves undefined into a table's range.
int clampto(int value, int last) {
  return value < 0 ? 0 : (value > last ? last : value);
}

// The header's colours, as the colour class in use takes them.
void setheadercolours(const grfheadertype& h, uint8_t colourclass) {
  if (colourclass == 0) {
    setbkcolor(clampto(h.background, 15));
    for (int i = 0; i < 16; i++) {
      // The 640 x 200 sixteen-colour mode keeps the default palette: that
      // adapter cannot show the file's 64-colour choices.
      int value = screeninfo.graphdriver == EGA64 ? getdefaultpalette()->colors[i] : clampto(h.palette[i], 63);
      setpalette(i, value);
    }
  }
  if (colourclass == 2) {
    setgraphmode(clampto(h.cgapalette, CGAC3));
    setpalette(0, clampto(h.cgabackground, 15));
  }
}

// The picture area in paper, the message, and the frame in ink.
void drawframe(const char* message, int16_t ink, int16_t paper) {
  setfillstyle(SOLID_FILL, paper);
  bar(0, 0, screeninfo.maxx, picturebottom(screeninfo.maxy));
  setfillstyle(EMPTY_FILL, 0);
  putmessage(message, 0, 0, 0);
  setcolor(ink);
  rectangle(0, 0, screeninfo.maxx, messagetop(screeninfo.maxy));
  setcolor(paper);
}

// The outline, run-length coded, in ink; returns the name checks met in the
// data that failed. The outline and the fills are functions of their own,
// apart from the waits of drawgrf's messages and errors, as similar.cpp's
// samepixels says.
[[gnu::noinline]] int drawoutline(grfbytes& f, const grfheadertype& h, const int check[4], int16_t ink,
                                  int16_t xdivisor, uint8_t ydivisor) {
  grfoutline s(f, check);

  const bool scaled = !(xdivisor == 1 && ydivisor == 1);
  const int right = h.rightlimit, bottom = h.bottomlimit;
  int x = h.firstx, y = h.starty;
  // Past the end of the file EOF's low byte, 0xFF, stands in.
  while (s.position() < h.datalength) {
    auto value = static_cast<uint8_t>(s.databyte());
    int count = 1;
    if ((value & 0xC0) == 0xC0) {
      count = value & 0x3F;
      value = static_cast<uint8_t>(s.databyte());
    }
    if (value == 0xFF) {
      x += 8 * count;
    } else {
      for (int n = 0; n < count; n++) {
        for (int bit = 0x80; bit != 0; bit >>= 1, x++) {
          if ((value & bit) != 0 || x >= right || y >= bottom) continue;
          if (!scaled) {
            putpixel(x, y, ink);
          } else {
            // Many GRF pixels land on one screen pixel: write it only once.
            int sx = x / xdivisor, sy = y / ydivisor;
            if (static_cast<int>(getpixel(sx, sy)) != ink) putpixel(sx, sy, ink);
          }
        }
      }
    }
    if (x > right) {
      x = 0;
      y++;
    }
  }
  return s.failures();
}

// The fills, one seed at a time, until no whole record is left.
[[gnu::noinline]] void drawfills(grfbytes& f, uint8_t colourclass, int16_t paper, int16_t xdivisor, uint8_t ydivisor) {
  while (f.at + sizeof(grffilltype) <= f.size) {
    const uint8_t* record = f.data + f.at;
    f.at += sizeof(grffilltype);
    grffilltype fill;
    fill.x = static_cast<int16_t>(static_cast<uint16_t>(record[0] | (record[1] << 8)));
    fill.y = static_cast<int16_t>(static_cast<uint16_t>(record[2] | (record[3] << 8)));
    fill.colour = record[4];
    fill.shade = record[5];
    fill.pattern = record[6];
    if (colourclass == 0) {
      setfillstyle(SOLID_FILL, clampto(fill.colour, 15));
    } else if (colourclass == 1) {
      setfillpattern(fillpatterns[clampto(fill.pattern, 5)], paper);
    } else if (colourclass == 2) {
      const cgashadetype& shade = cgashades[clampto(fill.shade, 15)];
      setfillpattern(fillpatterns[shade.pattern], shade.colour);
    }
    floodfill(fill.x / xdivisor, fill.y / ydivisor, 0);
  }
}

}  // namespace

// Kept apart from loadpicture, which may show a PCX file instead.
[[gnu::noinline]] void drawgrf(const char* message, const char* filename, int16_t ink, int16_t paper,
                               int16_t xdivisor, uint8_t ydivisor, uint8_t colourclass) {
  // Anything but a regular file does not open (a FIFO would block for good).
  FILE* file = pc::openregular(filename);
  if (file == nullptr) errorexit(2);
  const std::vector<uint8_t> data = readall(file);

  // A zero divisor would fault; such a caller means "unscaled".
  if (xdivisor < 1) xdivisor = 1;
  if (ydivisor < 1) ydivisor = 1;

  grfheaderread header = readgrfheader(data.data(), data.size());
  grfbytes f{data.data(), data.size(), sizeof(grfheadertype)};
  grfheadertype& h = header.fields;
  const int* check = header.check;
  setheadercolours(h, colourclass);

  // Name check 1 is anything; the other three bind the file to its name,
  // in upper case as DOS names are. A file bound to its name as stored, in
  // whatever case, is still accepted.
  int failures = header.failures + grfnamefailures(check, filename);

  h.bottomlimit = grfrules::bottomlimit(picturebottom(screeninfo.maxy), h.bottomlimit);
  drawframe(message, ink, paper);
  failures += drawoutline(f, h, check, ink, xdivisor, ydivisor);
  if (failures != 0) errorexit(3);
  drawfills(f, colourclass, paper, xdivisor, ydivisor);

  setfillstyle(EMPTY_FILL, ink);
}

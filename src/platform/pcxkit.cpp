// The PCX display kit. It keeps the display type it was told to work in,
// reads files through the buffer it was given, and draws through the
// graphics library like any other program would.
#include "platform/pcxkit.h"
#include "platform/pcxshow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/private/pcxcolour.h"
#include "platform/private/pcxdecode.h"
#include "platform/private/screen.h"

namespace {

// Status values beyond success.
enum kitstatus {
  kitok = 0,
  kitnodisplay = -1,    // no display type set, or one the kit does not know
  kitcannotopen = -2,   // the file does not open or cannot be read
  kitbadfile = -3,      // not a PCX file, or one that does not decode
  kitwrongmode = -4,    // the display type is not the video mode in use
  kitbadpalette = -5,   // a palette read for another type, or values out of range
  kitnopage = -6,       // no such video page
  kitnobuffer = -7,     // no buffer given at set-up
};

// The layout of the 64-byte palette the kit hands out and takes back.
constexpr int palettetypebyte = 63;  // the display type it was read for
constexpr int cgabackgroundbyte = 0, cgapalettebyte = 1;

struct Displaytype {
  int type, width, height, colours;
};
// The display types this kit serves, with the video mode each stands for.
const Displaytype displaytypes[] = {
    {pcxCGA_320x200x4, 320, 200, 4},   {pcxCGA_640x200x2, 640, 200, 2},
    {pcxEGA_640x200x16, 640, 200, 16}, {pcxEGA_640x350x2, 640, 350, 2},
    {pcxEGA_640x350x16, 640, 350, 16}, {pcxVGA_640x480x2, 640, 480, 2},
    {pcxHERC_720x348x2, 720, 348, 2},
};

struct Kit {
  uint8_t* buffer = nullptr;
  unsigned buffersize = 0;
  uint8_t herculesswitch = 0;  // what port 0x3BF was last given
  const Displaytype* display = nullptr;
};
Kit kit;

const Displaytype* finddisplay(int type) {
  for (const Displaytype& d : displaytypes)
    if (d.type == type) return &d;
  return nullptr;
}

// Larger than any picture a screen of this kind shows, by far; a file beyond
// it is not read at all.
constexpr size_t largestfile = 64u << 20;

// Reads the whole file through the kit's buffer (a small one of its own if
// none was set up).
bool readfile(const char* filename, std::vector<uint8_t>& out) {
  out.clear();
  if (!filename) return false;
  FILE* f = pc::openregular(filename);  // never a FIFO or a device: they could block
  if (!f) return false;
  uint8_t own[512];
  uint8_t* buf = kit.buffer ? kit.buffer : own;
  size_t bufsize = kit.buffer ? kit.buffersize : sizeof own;
  bool good = true;
  for (;;) {
    size_t got = std::fread(buf, 1, bufsize, f);
    out.insert(out.end(), buf, buf + got);
    if (out.size() > largestfile) good = false;
    if (got < bufsize || !good) break;
  }
  if (std::ferror(f)) good = false;
  std::fclose(f);
  return good;
}

int decodefile(const char* filename, pcx::Image& image, int maxwidth, int maxheight) {
  std::vector<uint8_t> data;
  if (!readfile(filename, data)) return kitcannotopen;
  if (pcx::decode(data.data(), data.size(), image, maxwidth, maxheight) != pcx::ok) return kitbadfile;
  return kitok;
}

// The colours a display type shows a picture in once its palette is set:
// what pcx_getfilepalette chooses and pcx_setpalette puts in force.
std::vector<uint32_t> displaycolours(const Displaytype& d, const pcx::Image& image) {
  std::vector<uint32_t> out;
  if (d.colours == 16) {
    uint8_t values[16];
    pcx::chooseegapalette(image, values);
    for (uint8_t v : values) out.push_back(pcx::egacolour(v));
  } else if (d.colours == 4) {
    int choice = 1, background = 0;
    pcx::choosecgapalette(image, choice, background);
    out = pcx::cgacolours(choice, background);
  } else {
    out = {0x000000, 0xFFFFFF};
  }
  return out;
}

bool screenmatches(const Displaytype& d) {
  const pc::Screen& s = pc::screen();
  return s.open && s.width == d.width && s.height == d.height && s.colours == d.colours;
}

}  // namespace

int pcx_setbuffer(void* buffer, unsigned size) {
  if (!buffer || size == 0) {
    kit.buffer = nullptr;
    kit.buffersize = 0;
    return kitnobuffer;
  }
  kit.buffer = static_cast<uint8_t*>(buffer);
  kit.buffersize = size;
  return kitok;
}

int pcx_hercconfig(int config) {
  // Bit 0 allows graphics, bit 1 the second page; nothing here reads it.
  kit.herculesswitch = static_cast<uint8_t>(config);
  return kitok;
}

int pcx_setdisplay(int displaytype) {
  const Displaytype* d = finddisplay(displaytype);
  if (!d) return kitnodisplay;
  kit.display = d;
  return kitok;
}

int pcx_getfilepalette(int displaytype, const char* filename, uint8_t* palette) {
  const Displaytype* d = finddisplay(displaytype);
  if (!d || !palette) return kitnodisplay;
  // The palette fails with the file, and with a file too short to hold the
  // header the colours are kept in. One that has its whole header but does
  // not decode (cut off, not a PCX file) still has the colours its header
  // gives, and displaying it is what fails. Only what the screen will show
  // counts towards the choice of colours.
  std::vector<uint8_t> data;
  if (!readfile(filename, data)) return kitcannotopen;
  if (data.size() < pcx::headersize) return kitbadfile;
  pcx::Image image;
  if (pcx::decode(data.data(), data.size(), image, d->width, d->height) != pcx::ok)
    pcx::headercolours(data.data(), data.size(), image);
  std::memset(palette, 0, 64);
  if (d->colours == 16) {
    pcx::chooseegapalette(image, palette);
  } else if (d->colours == 4) {
    int choice = 1, background = 0;
    pcx::choosecgapalette(image, choice, background);
    palette[cgabackgroundbyte] = static_cast<uint8_t>(background);
    palette[cgapalettebyte] = static_cast<uint8_t>(choice);
  }
  // Two-colour types have nothing to choose: black and white.
  palette[palettetypebyte] = static_cast<uint8_t>(displaytype);
  return kitok;
}

int pcx_setpalette(const uint8_t* palette) {
  if (!kit.display) return kitnodisplay;
  if (!palette || palette[palettetypebyte] != kit.display->type) return kitbadpalette;
  if (kit.display->colours == 16) {
    for (int i = 0; i < 16; ++i)
      if (palette[i] > 63) return kitbadpalette;
    for (int i = 0; i < 16; ++i) setpalette(i, palette[i]);
  } else if (kit.display->colours == 4) {
    if (palette[cgabackgroundbyte] > 15 || palette[cgapalettebyte] > 3) return kitbadpalette;
    setpalette(0, palette[cgabackgroundbyte]);
    pc::setcgapalette(palette[cgapalettebyte]);
  }
  return kitok;
}

int pcx_displayfile(const char* filename, int x, int y, int page) {
  if (!kit.display) return kitnodisplay;
  const Displaytype& d = *kit.display;
  if (!screenmatches(d)) return kitwrongmode;
  const pc::Screen& s = pc::screen();
  if (page < 0 || page >= s.pagecount) return kitnopage;

  // Keep only what lands on the screen; a picture placed off it draws nothing
  // but is still read and checked.
  int maxwidth = x >= d.width ? 0 : d.width - x;
  int maxheight = y >= d.height ? 0 : d.height - y;
  pcx::Image image;
  int status = decodefile(filename, image, maxwidth, maxheight);
  if (status != kitok) return status;

  std::vector<uint8_t> colours;
  pcx::mapcolours(image, pc::currentpalette(), colours);

  int previous = s.active;
  setactivepage(page);
  for (int row = 0; row < image.height; ++row) {
    int sy = y + row;
    if (sy < 0) continue;
    const uint8_t* src = colours.data() + static_cast<size_t>(row) * image.width;
    for (int col = 0; col < image.width; ++col) {
      int sx = x + col;
      if (sx >= 0) putpixel(sx, sy, src[col]);
    }
  }
  setactivepage(previous);
  return kitok;
}

bool pcx::showas(int displaytype, int width, int height, const std::vector<uint8_t>& index,
                 const std::vector<uint32_t>& palette, std::vector<uint8_t>& shown, int& shownwidth,
                 int& shownheight) {
  const Displaytype* d = finddisplay(displaytype);
  if (!d) return false;
  pcx::Image image;
  image.picturewidth = width;
  image.pictureheight = height;
  image.width = std::min(width, d->width);
  image.height = std::min(height, d->height);
  image.palette = palette;
  image.index.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    std::copy_n(index.begin() + static_cast<std::ptrdiff_t>(y) * width, image.width,
                image.index.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
  pcx::mapcolours(image, displaycolours(*d, image), shown);
  shownwidth = image.width;
  shownheight = image.height;
  return true;
}

// The ZSoft PCX decoder behind the display kit: header, run-length data and
// palettes, read from a block of bytes with every access bounds-checked.
// Pure: no screen, no files.
#pragma once
#include "platform/private/internal.h"
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/egacolours.h"

namespace pcx {

constexpr size_t headersize = 128;
constexpr uint8_t zsoftmark = 10;
constexpr uint8_t vgapalettemark = 0x0C;  // before the 768-byte palette at the end
constexpr size_t vgapalettesize = 769;    // mark and 256 RGB triplets

struct Header {
  uint8_t manufacturer, version, encoding, bitsperpixel;
  uint16_t xmin, ymin, xmax, ymax;
  uint16_t hdpi, vdpi;
  uint8_t colormap[48];
  uint8_t reserved, planes;
  uint16_t bytesperline, paletteinfo;
  uint16_t hscreen, vscreen;
};

// Results of reading; 0 is success, every failure is non-zero.
enum Result {
  ok = 0,
  notpcx = 1,      // the first byte is not the ZSoft mark
  badheader = 2,   // impossible size, bytes per line, encoding or plane layout
  truncated = 3,   // the data ends before the last scan line
  nopalette = 4,   // a 256-colour picture without its palette at the end
  cannotopen = 5,  // used by the kit for files
};

// Why a file was refused, for the page's note on a picture it will not keep.
const char* resultname(int result);

// A decoded picture, cut to what the caller can show. Pictures of up to 256
// colours keep their colour numbers and palette; 24-bit ones keep RGB.
struct Image {
  int picturewidth = 0, pictureheight = 0;  // the whole picture
  int width = 0, height = 0;                // the part that was kept
  std::vector<uint32_t> palette;            // 0xRRGGBB per colour number; empty for RGB
  std::vector<uint8_t> index;               // width * height colour numbers
  std::vector<uint32_t> rgb;                // width * height, 24-bit pictures only
  bool indexed() const { return !palette.empty(); }
  uint32_t pixel(int x, int y) const {
    size_t i = static_cast<size_t>(y) * width + x;
    return indexed() ? palette[index[i]] : rgb[i];
  }
};

// 0xRRGGBB of a 6-bit EGA value rgbRGB.
inline uint32_t egacolour(uint8_t value) { return pc::egargb(value); }

int readheader(const uint8_t* data, size_t size, Header& header);
// The colours a file's header gives, without any pixels: for a file whose
// picture does not decode. Gives an empty palette, and a non-zero result,
// when there is no header to read or the colours are not kept in it (256
// colours, 24 bits).
int headercolours(const uint8_t* data, size_t size, Image& image);
// Decodes the picture, keeping at most maxwidth x maxheight pixels from its
// top-left corner. The whole file is still checked.
int decode(const uint8_t* data, size_t size, Image& image, int maxwidth, int maxheight);

}  // namespace pcx

#include "platform/private/pcxdecode.h"

#include <algorithm>
#include <cstring>

namespace pcx {

const char* resultname(int result) {
  switch (result) {
    case ok: return "ok";
    case notpcx: return "not a PCX file";
    case badheader: return "bad header";
    case truncated: return "data ends early";
    case nopalette: return "256-colour palette missing";
    case cannotopen: return "cannot open";
  }
  return "unknown";
}

namespace {

uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The plane layouts met in practice: bits per pixel x planes.
bool knownlayout(int bits, int planes) {
  if (bits == 1) return planes >= 1 && planes <= 4;
  if (bits == 2 || bits == 4) return planes == 1;
  if (bits == 8) return planes == 1 || planes == 3 || planes == 4;
  return false;
}

uint32_t rgbat(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]; }

bool allzero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// Versions 0 and 3 were written without palette information.
bool carriespalette(const Header& h) { return h.version != 0 && h.version != 3; }

// Old CGA files keep the background in the high nibble of byte 0 and the
// palette choice in the top bits of byte 3, with the other bytes clear.
bool cgaform(const Header& h) {
  const uint8_t* m = h.colormap;
  return m[1] == 0 && m[2] == 0 && allzero(m + 4, 8);
}

void cgapalette(const Header& h, std::vector<uint32_t>& palette) {
  // The palette byte's choice (0: green, red, brown or yellow; 1: cyan,
  // magenta, grey or white) and its intensity pick one of CGAC0..CGAC3.
  static const int cgapalette[2][2] = {{2, 0}, {3, 1}};
  int background = 0, choice = 1, bright = 1;
  if (carriespalette(h) && !allzero(h.colormap, 12)) {
    if (!cgaform(h)) {
      // Later writers store four RGB triplets like any other picture.
      for (int i = 0; i < 4; ++i) palette.push_back(rgbat(h.colormap + 3 * i));
      return;
    }
    background = h.colormap[0] >> 4;
    choice = (h.colormap[3] >> 6) & 1;
    bright = (h.colormap[3] >> 5) & 1;
  }
  palette.push_back(pc::rgbicolour(background));
  for (int c : pc::cgapalettecolours[cgapalette[choice][bright]]) palette.push_back(pc::rgbicolour(c));
}

void headerpalette(const Header& h, int colours, std::vector<uint32_t>& palette) {
  bool given = carriespalette(h) && !allzero(h.colormap, 3 * colours);
  if (colours == 2 && given && std::memcmp(h.colormap, h.colormap + 3, 3) == 0) given = false;
  for (int i = 0; i < colours; ++i) {
    if (given) {
      palette.push_back(rgbat(h.colormap + 3 * i));
    } else if (colours == 2) {
      palette.push_back(i ? 0xFFFFFF : 0x000000);
    } else {
      palette.push_back(pc::rgbicolour(i));
    }
  }
}

// The palette a picture of up to 16 colours keeps in its header.
void palettefromheader(const Header& h, std::vector<uint32_t>& palette) {
  if (h.bitsperpixel == 2)
    cgapalette(h, palette);
  else
    headerpalette(h, 1 << (h.bitsperpixel * h.planes), palette);
}

// Run-length data read from [pos, end): a byte with both top bits set
// repeats the next byte (its low six bits) times. Runs may cross scan lines.
struct Unpacker {
  const uint8_t* data;
  size_t pos, end;
  bool packed;
  unsigned count = 0;
  uint8_t value = 0;

  bool fill(uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
      if (count) {
        size_t take = std::min<size_t>(count, n - done);
        std::memset(out + done, value, take);
        done += take;
        count -= static_cast<unsigned>(take);
        continue;
      }
      if (pos >= end) return false;
      uint8_t b = data[pos++];
      if (packed && (b & 0xC0) == 0xC0) {
        if (pos >= end) return false;
        count = b & 0x3F;
        value = data[pos++];
      } else {
        out[done++] = b;
      }
    }
    return true;
  }
};

}  // namespace

int readheader(const uint8_t* data, size_t size, Header& h) {
  if (!data || size < 1 || data[0] != zsoftmark) return notpcx;
  if (size < headersize) return truncated;
  h.manufacturer = data[0];
  h.version = data[1];
  h.encoding = data[2];
  h.bitsperpixel = data[3];
  std::memcpy(h.colormap, data + 16, 48);
  h.reserved = data[64];
  h.planes = data[65];
  // The 16-bit fields, little-endian, by their offsets in the header.
  static const struct {
    uint16_t Header::*field;
    size_t offset;
  } words[] = {{&Header::xmin, 4},          {&Header::ymin, 6},         {&Header::xmax, 8},
               {&Header::ymax, 10},         {&Header::hdpi, 12},        {&Header::vdpi, 14},
               {&Header::bytesperline, 66}, {&Header::paletteinfo, 68}, {&Header::hscreen, 70},
               {&Header::vscreen, 72}};
  for (const auto& w : words) h.*w.field = word(data + w.offset);
  if (h.encoding > 1) return badheader;
  if (!knownlayout(h.bitsperpixel, h.planes)) return badheader;
  if (h.xmax < h.xmin || h.ymax < h.ymin) return badheader;
  uint64_t width = static_cast<uint64_t>(h.xmax) - h.xmin + 1;
  uint64_t needed = (width * h.bitsperpixel + 7) / 8;
  if (h.bytesperline == 0 || h.bytesperline < needed) return badheader;
  return ok;
}

int headercolours(const uint8_t* data, size_t size, Image& image) {
  image = Image();
  Header h;
  int r = readheader(data, size, h);
  if (r != ok) return r;
  if (h.bitsperpixel == 8) return nopalette;
  palettefromheader(h, image.palette);
  return ok;
}

int decode(const uint8_t* data, size_t size, Image& image, int maxwidth, int maxheight) {
  image = Image();
  Header h;
  int r = readheader(data, size, h);
  if (r != ok) return r;
  int bits = h.bitsperpixel, planes = h.planes;
  int width = h.xmax - h.xmin + 1, height = h.ymax - h.ymin + 1;

  size_t end = size;
  if (bits == 8 && planes == 1) {
    if (size < headersize + vgapalettesize || data[size - vgapalettesize] != vgapalettemark)
      return nopalette;
    end = size - vgapalettesize;
  }

  // A run of two bytes gives at most 63 bytes, so a file can only hold so
  // many scan lines; refuse larger claims before doing any work.
  size_t linebytes = static_cast<size_t>(h.bytesperline) * planes;
  uint64_t total = static_cast<uint64_t>(linebytes) * height;
  uint64_t available = end - headersize;
  uint64_t most = h.encoding ? available / 2 * 63 + available % 2 : available;
  if (total > most) return truncated;

  image.picturewidth = width;
  image.pictureheight = height;
  int keepw = std::max(0, std::min(width, maxwidth));
  int keeph = std::max(0, std::min(height, maxheight));
  size_t kept = static_cast<size_t>(keepw) * keeph;

  if (bits == 8 && planes >= 3) {
    image.rgb.assign(kept, 0);
  } else {
    if (bits == 8) {
      for (int i = 0; i < 256; ++i) image.palette.push_back(rgbat(data + end + 1 + 3 * i));
    } else {
      palettefromheader(h, image.palette);
    }
    image.index.assign(kept, 0);
  }

  std::vector<uint8_t> line(linebytes);
  Unpacker unpack{data, headersize, end, h.encoding == 1};
  for (int y = 0; y < height; ++y) {
    if (!unpack.fill(line.data(), linebytes)) {
      image = Image();
      return truncated;
    }
    if (y >= keeph) continue;
    const uint8_t* s = line.data();
    size_t row = static_cast<size_t>(y) * keepw;
    for (int x = 0; x < keepw; ++x) {
      if (bits == 8 && planes >= 3) {
        size_t bpl = h.bytesperline;
        image.rgb[row + x] = static_cast<uint32_t>(s[x]) << 16 | s[bpl + x] << 8 | s[2 * bpl + x];
      } else if (bits == 8) {
        image.index[row + x] = s[x];
      } else if (bits == 4) {
        image.index[row + x] = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
      } else if (bits == 2) {
        image.index[row + x] = (s[x >> 2] >> (6 - 2 * (x & 3))) & 3;
      } else {
        int v = 0;
        for (int p = 0; p < planes; ++p)
          v |= ((s[p * h.bytesperline + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
        image.index[row + x] = static_cast<uint8_t>(v);
      }
    }
  }
  image.width = keepw;
  image.height = keeph;
  return ok;
}

}  // namespace pcx

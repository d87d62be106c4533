// Reading the size each kind of picture declares, from its header alone.
// The kind is told as the decoder tells it (grfmake's own PNG and PNM by
// their marks, the others by SDL2_image's own tests, and a TGA by its
// extension), so the size checked is the size that would be decoded. A file that more than one test takes for its kind counts with
// the largest size any of them declares.
#include "imagesize.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdlimage.h"

namespace grfmake {

namespace {

struct size {
  long width = 0, height = 0;
};

// The bytes at an offset of the file; false when the file ends before.
bool readat(std::FILE* f, long offset, void* buf, size_t n) {
  return offset >= 0 && std::fseek(f, offset, SEEK_SET) == 0 && std::fread(buf, 1, n, f) == n;
}

unsigned le16(const uint8_t* p) { return p[0] | p[1] << 8; }
unsigned be16(const uint8_t* p) { return p[0] << 8 | p[1]; }
uint32_t le32(const uint8_t* p) { return le16(p) | static_cast<uint32_t>(le16(p + 2)) << 16; }
uint32_t be32(const uint8_t* p) { return static_cast<uint32_t>(be16(p)) << 16 | be16(p + 2); }
long magnitude(int32_t v) { return v < 0 ? -static_cast<long>(v) : v; }

// Each reader: the size from the header, false with a reason.
using reader = bool (*)(std::FILE*, size&, std::string&);

bool cutshort(const char* kind, std::string& error) {
  error = std::string("the ") + kind + " header ends early";
  return false;
}

bool pngsize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[24];
  if (!readat(f, 0, h, sizeof h) || std::memcmp(h + 12, "IHDR", 4) != 0) return cutshort("PNG", error);
  s = {static_cast<long>(be32(h + 16)), static_cast<long>(be32(h + 20))};
  return true;
}

// JPEG: the frame header (SOF0 to SOF15) among the segments before the scan.
bool jpegsize(std::FILE* f, size& s, std::string& error) {
  long at = 2;
  for (;;) {
    uint8_t m[2];
    if (!readat(f, at, m, 2)) return cutshort("JPEG", error);
    if (m[0] != 0xFF) {
      error = "the JPEG segments are damaged";
      return false;
    }
    if (m[1] == 0xFF) {  // fill bytes
      at++;
      continue;
    }
    at += 2;
    if (m[1] == 0x01 || (m[1] >= 0xD0 && m[1] <= 0xD8)) continue;  // markers without a length
    if (m[1] == 0xD9 || m[1] == 0xDA) {
      error = "the JPEG has no frame header before its data";
      return false;
    }
    uint8_t h[7];
    if (!readat(f, at, h, sizeof h)) return cutshort("JPEG", error);
    if (m[1] >= 0xC0 && m[1] <= 0xCF && m[1] != 0xC4 && m[1] != 0xC8 && m[1] != 0xCC) {
      s = {static_cast<long>(be16(h + 5)), static_cast<long>(be16(h + 3))};
      return true;
    }
    at += be16(h);
  }
}

// GIF: the logical screen and the first image in it, the larger of each side.
bool gifsize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[13];
  if (!readat(f, 0, h, sizeof h)) return cutshort("GIF", error);
  s = {static_cast<long>(le16(h + 6)), static_cast<long>(le16(h + 8))};
  long at = 13 + ((h[10] & 0x80) ? 3L << ((h[10] & 7) + 1) : 0);
  for (;;) {
    uint8_t b[10];
    if (!readat(f, at, b, 1)) return cutshort("GIF", error);
    if (b[0] == ',') {
      if (!readat(f, at, b, 10)) return cutshort("GIF", error);
      s.width = std::max(s.width, static_cast<long>(le16(b + 5)));
      s.height = std::max(s.height, static_cast<long>(le16(b + 7)));
      return true;
    }
    if (b[0] != '!') {
      error = "the GIF holds no picture";
      return false;
    }
    // An extension: its label, then blocks of data up to an empty one.
    at += 2;
    for (uint8_t n = 1; n != 0; at += n) {
      if (!readat(f, at++, &n, 1)) return cutshort("GIF", error);
    }
  }
}

// A bitmap's info header at an offset (BMP, and the pictures in an ICO).
bool dibsize(std::FILE* f, long at, size& s, std::string& error) {
  uint8_t h[12];
  if (!readat(f, at, h, sizeof h)) return cutshort("bitmap", error);
  if (le32(h) == 12) s = {static_cast<long>(le16(h + 4)), static_cast<long>(le16(h + 6))};
  else s = {magnitude(static_cast<int32_t>(le32(h + 4))), magnitude(static_cast<int32_t>(le32(h + 8)))};
  return true;
}

bool bmpsize(std::FILE* f, size& s, std::string& error) { return dibsize(f, 14, s, error); }

// ICO and CUR: every picture in the directory, as a bitmap or a PNG.
bool icosize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[6];
  if (!readat(f, 0, h, sizeof h)) return cutshort("icon", error);
  for (unsigned i = 0; i < le16(h + 4); i++) {
    uint8_t e[16];
    if (!readat(f, 6 + 16L * i, e, sizeof e)) return cutshort("icon", error);
    const long at = le32(e + 12);
    uint8_t png[24];
    size one;
    if (readat(f, at, png, sizeof png) && std::memcmp(png, "\x89PNG", 4) == 0)
      one = {static_cast<long>(be32(png + 16)), static_cast<long>(be32(png + 20))};
    else if (!dibsize(f, at, one, error))
      return false;
    s = {std::max(s.width, one.width), std::max(s.height, one.height)};
  }
  return true;
}

bool tgasize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[18];
  if (!readat(f, 0, h, sizeof h)) return cutshort("TGA", error);
  s = {static_cast<long>(le16(h + 12)), static_cast<long>(le16(h + 14))};
  return true;
}

// LBM (IFF ILBM or PBM): the BMHD chunk, which comes before the body.
bool lbmsize(std::FILE* f, size& s, std::string& error) {
  for (long at = 12;;) {
    uint8_t c[12];
    if (!readat(f, at, c, sizeof c)) return cutshort("LBM", error);
    if (std::memcmp(c, "BMHD", 4) == 0) {
      s = {static_cast<long>(be16(c + 8)), static_cast<long>(be16(c + 10))};
      return true;
    }
    if (std::memcmp(c, "BODY", 4) == 0) {
      error = "the LBM has no BMHD chunk before its data";
      return false;
    }
    at += 8 + ((be32(c + 4) + 1L) & ~1L);
  }
}

// PCX: the window's corners, taken as signed or unsigned, whichever is larger.
bool pcxsize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[12];
  if (!readat(f, 0, h, sizeof h)) return cutshort("PCX", error);
  auto side = [&](int lo, int hi) {
    long u = static_cast<long>(le16(h + hi)) - le16(h + lo) + 1;
    long v = static_cast<long>(static_cast<int16_t>(le16(h + hi))) - static_cast<int16_t>(le16(h + lo)) + 1;
    return std::max(std::labs(u), std::labs(v));
  };
  s = {side(4, 8), side(6, 10)};
  return true;
}

// The whole numbers of a text header (PNM, XV, XPM): blanks and, where
// allowed, # comments to the end of the line between them.
bool textnumbers(std::FILE* f, long at, bool comments, int count, long* out) {
  if (std::fseek(f, at, SEEK_SET) != 0) return false;
  int c = std::fgetc(f);
  for (int i = 0; i < count; i++) {
    while (std::isspace(c) || (comments && c == '#')) {
      if (c == '#')
        while (c != '\n' && c != EOF) c = std::fgetc(f);
      c = std::fgetc(f);
    }
    if (c < '0' || c > '9') return false;
    long n = 0;
    for (; c >= '0' && c <= '9'; c = std::fgetc(f)) n = std::min(n * 10 + (c - '0'), 1L << 40);
    out[i] = n;
  }
  return true;
}

bool pnmsize(std::FILE* f, size& s, std::string& error) {
  long n[2];
  if (!textnumbers(f, 2, true, 2, n)) return cutshort("PNM", error);
  s = {n[0], n[1]};
  return true;
}

// XV thumbnails: comment lines up to #END_OF_COMMENTS, then the size.
bool xvsize(std::FILE* f, size& s, std::string& error) {
  if (std::fseek(f, 0, SEEK_SET) != 0) return cutshort("XV", error);
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "#END_OF_COMMENTS", 16) != 0) continue;
    long n[2];
    if (!textnumbers(f, std::ftell(f), false, 2, n)) break;
    s = {n[0], n[1]};
    return true;
  }
  return cutshort("XV", error);
}

// XPM: the first string holds the size, and the colours the decoder makes
// room for before it reads them.
bool xpmsize(std::FILE* f, size& s, std::string& error) {
  if (std::fseek(f, 0, SEEK_SET) != 0) return cutshort("XPM", error);
  int c;
  while ((c = std::fgetc(f)) != EOF && c != '"') {
  }
  long n[4];
  if (c != '"' || !textnumbers(f, std::ftell(f), false, 4, n)) return cutshort("XPM", error);
  if (n[2] > 1L << 20 || n[3] > 16) {
    error = "the XPM declares " + std::to_string(n[2]) + " colours of " + std::to_string(n[3]) + " characters";
    return false;
  }
  s = {n[0], n[1]};
  return true;
}

bool qoisize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[12];
  if (!readat(f, 0, h, sizeof h)) return cutshort("QOI", error);
  s = {static_cast<long>(be32(h + 4)), static_cast<long>(be32(h + 8))};
  return true;
}

// XCF: the canvas after the version.
bool xcfsize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[22];
  if (!readat(f, 0, h, sizeof h)) return cutshort("XCF", error);
  s = {static_cast<long>(be32(h + 14)), static_cast<long>(be32(h + 18))};
  return true;
}

// WebP: the size in the first chunk, lossy, lossless or extended.
bool webpsize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[32];
  if (!readat(f, 0, h, sizeof h)) return cutshort("WebP", error);
  if (std::memcmp(h + 12, "VP8 ", 4) == 0)
    s = {static_cast<long>(le16(h + 26) & 0x3FFF), static_cast<long>(le16(h + 28) & 0x3FFF)};
  else if (std::memcmp(h + 12, "VP8L", 4) == 0)
    s = {static_cast<long>((le32(h + 21) & 0x3FFF) + 1), static_cast<long>(((le32(h + 21) >> 14) & 0x3FFF) + 1)};
  else if (std::memcmp(h + 12, "VP8X", 4) == 0)
    s = {static_cast<long>((le32(h + 24) & 0xFFFFFF) + 1), static_cast<long>((le32(h + 27) & 0xFFFFFF) + 1)};
  else
    return cutshort("WebP", error);
  return true;
}

// TIFF: the first directory, the one that is decoded.
bool tiffsize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[8];
  if (!readat(f, 0, h, sizeof h)) return cutshort("TIFF", error);
  const bool big = h[0] == 'M';
  auto u16 = [&](const uint8_t* p) { return big ? be16(p) : le16(p); };
  auto u32 = [&](const uint8_t* p) { return big ? be32(p) : le32(p); };
  const long at = u32(h + 4);
  uint8_t n[2];
  if (!readat(f, at, n, 2)) return cutshort("TIFF", error);
  for (unsigned i = 0; i < u16(n); i++) {
    uint8_t e[12];
    if (!readat(f, at + 2 + 12L * i, e, sizeof e)) return cutshort("TIFF", error);
    const unsigned tag = u16(e), type = u16(e + 2);
    long value = type == 3 ? u16(e + 8) : u32(e + 8);
    if (tag == 256) s.width = value;
    if (tag == 257) s.height = value;
  }
  if (s.width == 0 || s.height == 0) return cutshort("TIFF", error);
  return true;
}

// SVG: the size the renderer draws at is the width and height of the <svg>
// element (in its units, at 96 an inch), else its viewBox. Every <svg>
// element counts, since each one sets the size again.
double svglength(const std::string& value) {
  char* end = nullptr;
  double v = std::strtod(value.c_str(), &end);
  if (end == value.c_str() || !std::isfinite(v)) return -1;
  std::string unit(end);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
  static const struct {
    const char* unit;
    double px;
  } units[] = {{"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54},
               {"in", 96}, {"em", 16}, {"ex", 16}, {"%", 0}};
  for (const auto& u : units)
    if (unit == u.unit) return std::fabs(v) * u.px;
  return -1;
}

std::string svgattribute(const std::string& tag, const char* name) {
  for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    size_t eq = tag.find_first_not_of(" \t\r\n", at + std::strlen(name));
    if (eq == std::string::npos || tag[eq] != '=') continue;
    size_t open = tag.find_first_not_of(" \t\r\n", eq + 1);
    if (open == std::string::npos || (tag[open] != '"' && tag[open] != '\'')) continue;
    size_t close = tag.find(tag[open], open + 1);
    if (close == std::string::npos) continue;
    return tag.substr(open + 1, close - open - 1);
  }
  return "";
}

constexpr long maxsvgbytes = 16L << 20;

bool svgsize(std::FILE* f, size& s, std::string& error) {
  std::string text;
  char chunk[65536];
  if (std::fseek(f, 0, SEEK_SET) != 0) return cutshort("SVG", error);
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
    text.append(chunk, n);
    if (static_cast<long>(text.size()) > maxsvgbytes) {
      error = "an SVG picture of more than " + std::to_string(maxsvgbytes >> 20) + " MB";
      return false;
    }
  }
  bool any = false;
  for (size_t at = text.find("<svg"); at != std::string::npos; at = text.find("<svg", at + 4)) {
    size_t end = text.find('>', at);
    const std::string tag = " " + text.substr(at + 4, end == std::string::npos ? end : end - at - 4);
    double width = svglength(svgattribute(tag, "width")), height = svglength(svgattribute(tag, "height"));
    std::string box = svgattribute(tag, "viewBox");
    for (char& c : box)
      if (c == ',') c = ' ';
    double v[4] = {0, 0, 0, 0};
    char* p = box.data();
    for (double& x : v) {
      char* next = nullptr;
      x = std::strtod(p, &next);
      p = next;
    }
    if (width <= 0) width = std::fabs(v[2]);
    if (height <= 0) height = std::fabs(v[3]);
    if (!(width > 0 && height > 0 && width < 1e12 && height < 1e12)) {
      error = "the SVG declares no width and height (nor a viewBox)";
      return false;
    }
    s = {std::max(s.width, static_cast<long>(std::ceil(width))),
         std::max(s.height, static_cast<long>(std::ceil(height)))};
    any = true;
  }
  return any || cutshort("SVG", error);
}

bool hasextension(const std::string& path, const char* ext) {
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string e = path.substr(dot + 1);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e == ext;
}

}  // namespace

ownkind ownkindof(std::FILE* f) {
  // A file shorter than the mark leaves the rest of it zero.
  uint8_t magic[8] = {};
  std::rewind(f);
  const size_t n = std::fread(magic, 1, sizeof magic, f);
  std::rewind(f);
  if (n == sizeof magic && std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0) return ownkind::png;
  if (magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '6') return ownkind::pnm;
  return ownkind::none;
}

bool declaredsize(std::FILE* f, const std::string& path, long& width, long& height, std::string& error) {
  std::vector<reader> found;
  const ownkind own = ownkindof(f);
  if (own == ownkind::png) found.push_back(pngsize);
  if (own == ownkind::pnm) found.push_back(pnmsize);
  if (own == ownkind::none) {
    // A TGA has no mark: the decoder takes the extension's word for it.
    if (hasextension(path, "tga")) found.push_back(tgasize);
    const sdlimage* sdl = opensdlimage(error);
    if (sdl == nullptr) return false;
    // The decoder's own tests of each kind, as it makes them.
    static const struct {
      const char* test;
      reader read;
    } kinds[] = {{"IMG_isPNG", pngsize}, {"IMG_isJPG", jpegsize}, {"IMG_isGIF", gifsize}, {"IMG_isBMP", bmpsize},
                 {"IMG_isICO", icosize}, {"IMG_isCUR", icosize},  {"IMG_isLBM", lbmsize}, {"IMG_isPCX", pcxsize},
                 {"IMG_isPNM", pnmsize}, {"IMG_isXV", xvsize},    {"IMG_isXPM", xpmsize}, {"IMG_isQOI", qoisize},
                 {"IMG_isXCF", xcfsize}, {"IMG_isWEBP", webpsize}, {"IMG_isTIF", tiffsize}, {"IMG_isSVG", svgsize}};
    // Kinds this decoder may know but whose size is not read here.
    static const char* const unreadkinds[] = {"IMG_isAVIF", "IMG_isJXL"};
    std::rewind(f);
    SDL_RWops* rw = sdl->fromfile(f, SDL_FALSE);
    if (rw == nullptr) {
      error = sdl->geterror();
      return false;
    }
    for (const auto& kind : kinds) {
      sdlimage::kindtest is = sdl->test(kind.test);
      if (is != nullptr && is(rw)) found.push_back(kind.read);
    }
    bool unread = false;
    for (const char* name : unreadkinds) {
      sdlimage::kindtest is = sdl->test(name);
      if (is != nullptr && is(rw)) unread = true;
    }
    sdl->close(rw);
    if (unread) found.clear();
  }
  if (found.empty()) {
    error = "not a picture grfmake can read";
    return false;
  }
  size largest;
  for (reader read : found) {
    size s;
    if (!read(f, s, error)) return false;
    largest = {std::max(largest.width, s.width), std::max(largest.height, s.height)};
  }
  width = largest.width;
  height = largest.height;
  return true;
}

}  // namespace grfmake

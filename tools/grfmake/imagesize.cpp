// Reading the size each kind of picture declares, from its header alone.
// The kind is told as the decoder tells it (grfmake's own PNG and PNM by
// their marks, the others by SDL2_image's own tests, and a TGA by its
// extension), and each header is read as that kind's decoder reads it, so
// the size checked is the size that would be decoded (decode.cpp decodes
// under a cap all the same). A file that more than one test takes for its
// kind counts with the largest size any of them declares.
#include "imagesize.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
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

// GIF: the logical screen and every image in the file, the largest of each
// side: the decoder skips bytes that start no block and may go on past an
// image it cannot use (one with no rows) to the next one.
bool gifsize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[13];
  if (!readat(f, 0, h, sizeof h)) return cutshort("GIF", error);
  s = {static_cast<long>(le16(h + 6)), static_cast<long>(le16(h + 8))};
  long at = 13 + ((h[10] & 0x80) ? 3L << ((h[10] & 7) + 1) : 0);
  // Data blocks up to an empty one (or the end of the file).
  auto skipblocks = [&]() {
    for (uint8_t n = 1; n != 0; at += n)
      if (!readat(f, at++, &n, 1)) return;
  };
  bool any = false;
  for (uint8_t b[10]; readat(f, at, b, 1) && b[0] != ';';) {
    if (b[0] == '!') {
      at += 2;
      skipblocks();
    } else if (b[0] != ',') {
      at++;
    } else {
      if (!readat(f, at, b, 10)) break;
      s.width = std::max(s.width, static_cast<long>(le16(b + 5)));
      s.height = std::max(s.height, static_cast<long>(le16(b + 7)));
      any = true;
      at += 10 + ((b[9] & 0x80) ? 3L << ((b[9] & 7) + 1) : 0) + 1;
      skipblocks();
    }
  }
  if (!any) {
    error = "the GIF holds no picture";
    return false;
  }
  return true;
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

// LBM (IFF ILBM or PBM): the chunks walked as the decoder walks them up to
// the body, with its quirks (a BMHD read as 20 bytes and a CAMG as 4,
// whatever their lengths say, and the rest skipped by 32-bit sums). The
// last BMHD counts, and the decoder rounds the width up to a multiple of 16.
bool lbmsize(std::FILE* f, size& s, std::string& error) {
  unsigned width = 0, height = 0;
  for (long at = 12;;) {
    uint8_t c[8];
    if (!readat(f, at, c, sizeof c)) return cutshort("LBM", error);
    uint32_t length = be32(c + 4), loaded = 0;
    at += 8;
    if (std::memcmp(c, "BODY", 4) == 0) break;
    if (std::memcmp(c, "BMHD", 4) == 0) {
      uint8_t b[20];
      if (!readat(f, at, b, sizeof b)) return cutshort("LBM", error);
      width = be16(b);
      height = be16(b + 2);
      at += sizeof b;
      loaded = sizeof b;
    } else if (std::memcmp(c, "CMAP", 4) == 0) {
      if (length > 768) {
        error = "the LBM's colour map is too large";
        return false;
      }
      at += length;
      loaded = length;
    } else if (std::memcmp(c, "CAMG", 4) == 0) {
      at += 4;
      loaded = length;
    }
    if (length & 1) length++;
    at += static_cast<uint32_t>(length - loaded);
  }
  s = {static_cast<long>((width + 15) & ~15u), static_cast<long>(height)};
  return true;
}

// PCX: the window's corners, taken as signed or unsigned, whichever is
// larger. Bytes a line that are negative as the decoder reads them (a
// signed 16-bit number) would make it ask for all memory: refused.
bool pcxsize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[68];
  if (!readat(f, 0, h, sizeof h)) return cutshort("PCX", error);
  auto side = [&](int lo, int hi) {
    long u = static_cast<long>(le16(h + hi)) - le16(h + lo) + 1;
    long v = static_cast<long>(static_cast<int16_t>(le16(h + hi))) - static_cast<int16_t>(le16(h + lo)) + 1;
    return std::max(std::labs(u), std::labs(v));
  };
  if (static_cast<int16_t>(le16(h + 66)) <= 0) {
    error = "the PCX header's bytes a line are damaged";
    return false;
  }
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

// XV thumbnails, read as the decoder reads them: lines of up to 1024
// bytes, a carriage return dropped wherever it stands; the first line
// "P7 332", comment lines up to one starting #END_OF_COMMENTS (or
// #BUILTIN:, which has no picture), then the width and height as sscanf's
// %d takes them, into an int.
bool xvline(std::FILE* f, std::string& line) {
  line.clear();
  for (int room = 1024; room > 0;) {
    const int c = std::fgetc(f);
    if (c == EOF) return false;
    if (c == '\r') continue;
    if (c == '\n') return true;
    line += static_cast<char>(c);
    room--;
  }
  return false;
}

// One %d of sscanf: blanks, a sign, digits; the long it makes, cut to an int.
bool scanint(const char*& p, int32_t& out) {
  while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) p++;
  const char* start = p;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == start) return false;
  p = end;
  out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(v)));
  return true;
}

bool xvsize(std::FILE* f, size& s, std::string& error) {
  if (std::fseek(f, 0, SEEK_SET) != 0) return cutshort("XV", error);
  std::string line;
  if (!xvline(f, line) || line.compare(0, 6, "P7 332") != 0 || line.size() < 6) return cutshort("XV", error);
  while (xvline(f, line)) {
    if (line.size() >= 9 && line.compare(0, 9, "#BUILTIN:") == 0) break;
    if (line.size() < 16 || line.compare(0, 16, "#END_OF_COMMENTS") != 0) continue;
    if (!xvline(f, line)) break;
    // sscanf reads the line up to its first NUL.
    const std::string text = line.substr(0, line.find('\0'));
    const char* p = text.c_str();
    int32_t w = 0, h = 0;
    if (scanint(p, w)) scanint(p, h);
    if (w < 0 || h < 0) break;
    s = {static_cast<long>(w), static_cast<long>(h)};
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

// TIFF: the first directory, the one that is decoded. Its width and
// height are read in every field type the decoder takes for them (one
// value: BYTE, SHORT, LONG, LONG8 and their signed kinds and IFD), the
// largest where a tag is repeated; anything else is refused, never guessed.
bool tiffvalue(std::FILE* f, bool big, const uint8_t* e, unsigned long& value, std::string& error) {
  auto u16 = [&](const uint8_t* p) { return big ? be16(p) : le16(p); };
  auto u32 = [&](const uint8_t* p) { return big ? be32(p) : le32(p); };
  const unsigned type = u16(e + 2);
  if (u32(e + 4) != 1) {
    error = "the TIFF's width or height is not a single value";
    return false;
  }
  int64_t v = 0;
  switch (type) {
    case 1: v = e[8]; break;                                      // BYTE
    case 6: v = static_cast<int8_t>(e[8]); break;                 // SBYTE
    case 3: v = u16(e + 8); break;                                // SHORT
    case 8: v = static_cast<int16_t>(u16(e + 8)); break;          // SSHORT
    case 4: case 13: v = u32(e + 8); break;                       // LONG, IFD
    case 9: v = static_cast<int32_t>(u32(e + 8)); break;          // SLONG
    case 16: case 17: case 18: {                                  // LONG8, SLONG8, IFD8
      uint8_t b[8];
      if (!readat(f, u32(e + 8), b, sizeof b)) return cutshort("TIFF", error);
      const uint64_t high = big ? be32(b) : le32(b + 4), low = big ? be32(b + 4) : le32(b);
      if (high != 0) {
        error = "the TIFF's width or height does not fit in 32 bits";
        return false;
      }
      v = static_cast<int64_t>(low);
      break;
    }
    default:
      error = "the TIFF gives its width or height in a field type grfmake does not read (" + std::to_string(type) + ")";
      return false;
  }
  if (v < 0) {
    error = "the TIFF's width or height is negative";
    return false;
  }
  value = static_cast<unsigned long>(v);
  return true;
}

bool tiffsize(std::FILE* f, size& s, std::string& error) {
  uint8_t h[8];
  if (!readat(f, 0, h, sizeof h)) return cutshort("TIFF", error);
  const bool big = h[0] == 'M';
  auto u16 = [&](const uint8_t* p) { return big ? be16(p) : le16(p); };
  auto u32 = [&](const uint8_t* p) { return big ? be32(p) : le32(p); };
  if (u16(h + 2) != 42) {
    error = "grfmake reads classic TIFF files only, not BigTIFF";
    return false;
  }
  const long at = u32(h + 4);
  uint8_t n[2];
  if (!readat(f, at, n, 2)) return cutshort("TIFF", error);
  bool width = false, height = false;
  for (unsigned i = 0; i < u16(n); i++) {
    uint8_t e[12];
    if (!readat(f, at + 2 + 12L * i, e, sizeof e)) return cutshort("TIFF", error);
    const unsigned tag = u16(e);
    if (tag != 256 && tag != 257) continue;
    unsigned long value = 0;
    if (!tiffvalue(f, big, e, value, error)) return false;
    long& side = tag == 256 ? s.width : s.height;
    side = std::max(side, static_cast<long>(std::min(value, 1UL << 40)));
    (tag == 256 ? width : height) = true;
  }
  if (!width || !height) {
    error = "the TIFF declares no width or height";
    return false;
  }
  return true;
}

// SVG, read as its decoder (nanosvg, inside SDL2_image) reads it: the text
// up to its first NUL split into tags at every < and the next >, a tag's
// attributes split at blanks, = and quotes exactly as that parser splits
// them, and the width, height and viewBox of every <svg> element outside
// <defs> taken in order, each one setting them again. The size drawn is
// the last width and height, or where one is missing or zero the viewBox's.
// Lengths in em or ex hang on a font size and are refused.
bool svgspace(char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }

struct svgtag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  bool start = false, end = false;
};

// One tag's text (between < and >) as the parser splits it; false for a
// comment, a declaration or processing instruction, which it skips.
bool svgparsetag(const std::string& text, svgtag& tag) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && svgspace(text[i])) i++;
  if (i < n && text[i] == '/') {
    tag.end = true;
    i++;
  } else {
    tag.start = true;
  }
  if (i >= n || text[i] == '?' || text[i] == '!') return false;
  const size_t name = i;
  while (i < n && !svgspace(text[i])) i++;
  tag.name = text.substr(name, i - name);
  if (i < n) i++;
  // At most 127 attributes, as the parser keeps.
  while (!tag.end && i < n && tag.attributes.size() < 127) {
    while (i < n && svgspace(text[i])) i++;
    if (i >= n) break;
    if (text[i] == '/') {
      tag.end = true;
      break;
    }
    const size_t from = i;
    while (i < n && !svgspace(text[i]) && text[i] != '=') i++;
    const std::string key = text.substr(from, i - from);
    if (i < n) i++;
    while (i < n && text[i] != '"' && text[i] != '\'') i++;
    if (i >= n) break;
    const char quote = text[i++];
    const size_t value = i;
    while (i < n && text[i] != quote) i++;
    tag.attributes.emplace_back(key, text.substr(value, i - value));
    if (i < n) i++;
  }
  return true;
}

// A number as the parser takes one (sign, digits, fraction, an exponent
// unless the e starts em or ex), at most 63 characters of it; pos moves past it.
float svgnumber(const std::string& s, size_t& pos) {
  std::string buf;
  auto take = [&]() {
    if (buf.size() < 63) buf += s[pos];
    pos++;
  };
  auto digit = [&]() { return pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; };
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) take();
  while (digit()) take();
  if (pos < s.size() && s[pos] == '.') {
    take();
    while (digit()) take();
  }
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E') &&
      !(pos + 1 < s.size() && (s[pos + 1] == 'm' || s[pos + 1] == 'x'))) {
    take();
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) take();
    while (digit()) take();
  }
  return static_cast<float>(std::strtod(buf.c_str(), nullptr));
}

// A width or height in pixels at 96 an inch; false for a length in em or
// ex. A percentage of nothing is 0, as the parser makes it.
bool svglength(const std::string& value, float& px) {
  size_t pos = 0;
  const float v = svgnumber(value, pos);
  const std::string unit = value.substr(pos, 2);
  static const struct {
    const char* unit;
    float (*convert)(float);
  } units[] = {{"px", [](float v) { return v; }},
               {"pt", [](float v) { return v / 72.0f * 96.0f; }},
               {"pc", [](float v) { return v / 6.0f * 96.0f; }},
               {"mm", [](float v) { return v / 25.4f * 96.0f; }},
               {"cm", [](float v) { return v / 2.54f * 96.0f; }},
               {"in", [](float v) { return v * 96.0f; }}};
  if (unit == "em" || unit == "ex") return false;
  px = v;  // no unit, or one the parser does not know: user units, pixels
  if (!unit.empty() && unit[0] == '%') px = 0;
  for (const auto& u : units)
    if (unit == u.unit) px = u.convert(v);
  return true;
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
  text.resize(std::strlen(text.c_str()));
  float width = 0, height = 0, viewwidth = 0, viewheight = 0;
  bool defs = false;
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
    const size_t close = text.find('>', at + 1);
    if (close == std::string::npos) break;
    svgtag tag;
    const bool element = svgparsetag(text.substr(at + 1, close - at - 1), tag);
    at = close + 1;
    if (!element) continue;
    if (tag.start && !defs && tag.name == "defs") defs = true;
    else if (tag.start && !defs && tag.name == "svg") {
      for (const auto& [key, value] : tag.attributes) {
        if (key == "width" || key == "height") {
          float px = 0;
          if (!svglength(value, px)) {
            error = "the SVG gives its " + key + " in em or ex, which grfmake does not read; give it in px, mm or in";
            return false;
          }
          (key == "width" ? width : height) = px;
        } else if (key == "viewBox") {
          // Four numbers apart by blanks, commas or %; a list that ends
          // early ends the element's attributes there.
          float v[4] = {0, 0, 0, 0};
          size_t pos = 0;
          bool ended = false;
          for (int i = 0; i < 4 && !ended; i++) {
            v[i] = svgnumber(value, pos);
            if (i == 2) viewwidth = v[2];
            if (i == 3) viewheight = v[3];
            while (pos < value.size() && (svgspace(value[pos]) || value[pos] == '%' || value[pos] == ',')) pos++;
            if (i < 3 && pos >= value.size()) ended = true;
          }
          if (ended) break;
        }
      }
    }
    if (tag.end && tag.name == "defs") defs = false;
  }
  const float w = width != 0 ? width : viewwidth, h = height != 0 ? height : viewheight;
  if (!(w > 0 && h > 0 && w < 1e12f && h < 1e12f)) {
    error = "the SVG declares no width and height (nor a viewBox)";
    return false;
  }
  s = {static_cast<long>(std::ceil(w)), static_cast<long>(std::ceil(h))};
  return true;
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

std::string extensionof(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
  return path.substr(dot + 1);
}

bool declaredsize(std::FILE* f, const std::string& path, declared& out, std::string& error) {
  out = declared{};
  out.own = ownkindof(f);
  out.extension = extensionof(path);
  std::vector<reader> found;
  if (out.own == ownkind::png) found.push_back(pngsize);
  if (out.own == ownkind::pnm) found.push_back(pnmsize);
  if (out.own == ownkind::none) {
    // A TGA has no mark: the decoder takes the extension's word for it,
    // before any test.
    if (hasextension(path, "tga")) found.push_back(tgasize);
    const sdlimage* sdl = opensdlimage(error);
    if (sdl == nullptr) return false;
    // The decoder's own tests of each kind, in the order it makes them:
    // the first that passes decodes the file.
    static const struct {
      const char* test;
      reader read;
      bool svg;
    } kinds[] = {{"IMG_isCUR", icosize, false}, {"IMG_isICO", icosize, false}, {"IMG_isBMP", bmpsize, false},
                 {"IMG_isGIF", gifsize, false}, {"IMG_isJPG", jpegsize, false}, {"IMG_isLBM", lbmsize, false},
                 {"IMG_isPCX", pcxsize, false}, {"IMG_isPNG", pngsize, false}, {"IMG_isPNM", pnmsize, false},
                 {"IMG_isSVG", svgsize, true},  {"IMG_isTIF", tiffsize, false}, {"IMG_isXCF", xcfsize, false},
                 {"IMG_isXPM", xpmsize, false}, {"IMG_isXV", xvsize, false},   {"IMG_isWEBP", webpsize, false},
                 {"IMG_isQOI", qoisize, false}};
    // Kinds this decoder may know but whose size is not read here.
    static const char* const unreadkinds[] = {"IMG_isAVIF", "IMG_isJXL"};
    std::rewind(f);
    SDL_RWops* rw = sdl->fromfile(f, SDL_FALSE);
    if (rw == nullptr) {
      error = sdl->geterror();
      return false;
    }
    bool first = found.empty();
    for (const auto& kind : kinds) {
      sdlimage::kindtest is = sdl->test(kind.test);
      if (is != nullptr && is(rw)) {
        found.push_back(kind.read);
        if (first) out.svg = kind.svg;
        first = false;
      }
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
  // A file that more than one test takes counts with the largest size any
  // of them declares.
  for (reader read : found) {
    size s;
    if (!read(f, s, error)) return false;
    out.width = std::max(out.width, s.width);
    out.height = std::max(out.height, s.height);
  }
  if (out.width <= 0 || out.height <= 0) {
    error = "its header declares an empty picture (" + std::to_string(out.width) + " x " +
            std::to_string(out.height) + " pixels)";
    return false;
  }
  return true;
}

}  // namespace grfmake

// A small PCX writer for the tests: any plane layout, run-length coded or
// not, with the palette where each layout keeps it; and helpers to break files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace pcxtest {

struct Layout {
  int bits = 8, planes = 1;
  int version = 5;
  int encoding = 1;
  int bytesperline = 0;             // 0: the least that holds a line, rounded up to even
  std::vector<uint32_t> palette;    // header palette (up to 16), or the 256 at the end for 8 x 1
  std::vector<uint8_t> rawheader;   // replaces the 48 header palette bytes when not empty
  bool runsacrosslines = false;     // let runs carry on into the next scan line
};

inline void putword(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = static_cast<uint8_t>(v & 255);
  out[at + 1] = static_cast<uint8_t>((v >> 8) & 255);
}

inline void rle(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < in.size()) {
    size_t run = 1;
    while (i + run < in.size() && in[i + run] == in[i] && run < 63) ++run;
    if (run > 1 || (in[i] & 0xC0) == 0xC0) {
      out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(in[i]);
    } else {
      out.push_back(in[i]);
    }
    i += run;
  }
}

// value(x, y): a colour number for layouts of up to 8 bits a pixel, 0xRRGGBB
// for 8 x 3 and 8 x 4 (alpha 0xFF).
inline std::vector<uint8_t> encode(const Layout& l, int width, int height,
                                   const std::function<uint32_t(int, int)>& value) {
  int bpl = l.bytesperline;
  if (bpl == 0) {
    bpl = (width * l.bits + 7) / 8;
    bpl += bpl & 1;
  }
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;
  out[1] = static_cast<uint8_t>(l.version);
  out[2] = static_cast<uint8_t>(l.encoding);
  out[3] = static_cast<uint8_t>(l.bits);
  putword(out, 4, 0);
  putword(out, 6, 0);
  putword(out, 8, width - 1);
  putword(out, 10, height - 1);
  putword(out, 12, 72);
  putword(out, 14, 72);
  if (!l.rawheader.empty()) {
    for (size_t i = 0; i < 48 && i < l.rawheader.size(); ++i) out[16 + i] = l.rawheader[i];
  } else if (!(l.bits == 8 && l.planes == 1)) {
    for (size_t i = 0; i < 16 && i < l.palette.size(); ++i) {
      out[16 + 3 * i] = static_cast<uint8_t>(l.palette[i] >> 16);
      out[17 + 3 * i] = static_cast<uint8_t>(l.palette[i] >> 8);
      out[18 + 3 * i] = static_cast<uint8_t>(l.palette[i]);
    }
  }
  out[65] = static_cast<uint8_t>(l.planes);
  putword(out, 66, bpl);
  putword(out, 68, 1);

  std::vector<uint8_t> all;
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> line(static_cast<size_t>(bpl) * l.planes, 0);
    for (int x = 0; x < width; ++x) {
      uint32_t v = value(x, y);
      if (l.bits == 8 && l.planes >= 3) {
        line[x] = static_cast<uint8_t>(v >> 16);
        line[bpl + x] = static_cast<uint8_t>(v >> 8);
        line[2 * bpl + x] = static_cast<uint8_t>(v);
        if (l.planes == 4) line[3 * bpl + x] = 0xFF;
      } else if (l.bits == 8) {
        line[x] = static_cast<uint8_t>(v);
      } else if (l.bits == 4) {
        line[x / 2] |= static_cast<uint8_t>((v & 15) << ((x & 1) ? 0 : 4));
      } else if (l.bits == 2) {
        line[x / 4] |= static_cast<uint8_t>((v & 3) << (6 - 2 * (x & 3)));
      } else {
        for (int p = 0; p < l.planes; ++p)
          if ((v >> p) & 1) line[p * bpl + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
    }
    if (l.runsacrosslines) {
      all.insert(all.end(), line.begin(), line.end());
    } else if (l.encoding == 1) {
      rle(line, out);
    } else {
      out.insert(out.end(), line.begin(), line.end());
    }
  }
  if (l.runsacrosslines) rle(all, out);
  if (l.bits == 8 && l.planes == 1) {
    out.push_back(12);
    for (int i = 0; i < 256; ++i) {
      uint32_t c = i < static_cast<int>(l.palette.size()) ? l.palette[i] : 0;
      out.push_back(static_cast<uint8_t>(c >> 16));
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c));
    }
  }
  return out;
}

inline bool writefile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool good = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && good;
}

inline std::vector<uint8_t> readfile(const std::string& path) {
  std::vector<uint8_t> out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

// The sixteen colours of the EGA's default palette, as RGB.
inline const std::vector<uint32_t>& egadefault() {
  static const std::vector<uint32_t> colours = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return colours;
}

}  // namespace pcxtest

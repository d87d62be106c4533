// Writing a GRF file: header, run-length coded outline with its check
// bytes, fill records. The rules live in pictures/grfrules.h, shared with
// the game's reader.
#include <cstring>

#include "convert/convert.h"
#include "pictures/grfrules.h"

namespace convert {

namespace {

void putword(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The data stream with check bytes put in where the reader expects them.
struct streamwriter {
  std::vector<uint8_t> bytes;
  int position = 0;
  int checkpos[4];
  uint8_t checkvalue[4];

  void data(uint8_t b) {
    for (int i = 0; i < 4; i++)
      if (checkpos[i] == position && checkpos[i] < grfrules::checkpositionlimit) bytes.push_back(checkvalue[i]);
    bytes.push_back(b);
    position++;
  }
};

}  // namespace

std::vector<uint8_t> encodegrf(const outline& lines, const std::vector<grffilltype>& fills,
                               const colourplan& plan, const std::string& name, std::string& error) {
  // Name check 1 is free; take one from the name that keeps its check byte
  // within the first part of the stream.
  unsigned sum = 0;
  for (unsigned char c : name) sum = sum * 31 + c;
  const uint8_t check1 = static_cast<uint8_t>(11 + sum % 200);
  uint8_t checks[3];
  grfrules::namechecks(grfrules::checkedname(name.c_str()).c_str(), check1, checks);

  // Rows of 80 bytes, one bit per pixel, ink as 0. Rows above the first ink
  // are left out: the stream may start lower down.
  const int rowbytes = grfrightlimit / 8 + 1;
  int first = 0, last = grfrows - 1;
  auto rowempty = [&](int y) {
    for (int x = 0; x < grfrightlimit; x++)
      if (lines.at(x, y)) return false;
    return true;
  };
  while (first < grfrows && rowempty(first)) first++;
  while (last >= first && rowempty(last)) last--;

  streamwriter w;
  w.checkpos[0] = check1;
  w.checkpos[1] = grfrules::checkposition2;
  w.checkpos[2] = grfrules::checkposition3;
  w.checkpos[3] = grfrules::checkposition4;
  w.checkvalue[0] = check1;
  std::memcpy(w.checkvalue + 1, checks, 3);
  std::vector<uint8_t> row(rowbytes);
  for (int y = first; y <= last; y++) {
    for (int i = 0; i < rowbytes; i++) {
      uint8_t v = 0xFF;
      for (int b = 0; b < 8; b++) {
        int x = i * 8 + b;
        if (x < grfrightlimit && lines.at(x, y)) v = static_cast<uint8_t>(v & ~(0x80 >> b));
      }
      row[i] = v;
    }
    for (int i = 0; i < rowbytes;) {
      int n = 1;
      while (i + n < rowbytes && row[i + n] == row[i] && n < 63) n++;
      if (n == 1 && row[i] < 0xC0) {
        w.data(row[i]);
      } else {
        w.data(static_cast<uint8_t>(0xC0 | n));
        w.data(row[i]);
      }
      i += n;
    }
  }
  if (w.position > 32767) {
    error = "the outline needs " + std::to_string(w.position) +
            " bytes, more than a GRF file holds (32767); simplify the picture";
    return {};
  }

  std::vector<uint8_t> out;
  putword(out, w.position);
  out.push_back(0);
  out.push_back(0);
  putword(out, 0);                      // first-row x
  putword(out, first <= last ? first : 0);  // start y
  putword(out, grfrules::guardword1);
  putword(out, grfrules::guardword2);
  out.push_back(0);
  out.push_back(0);  // background: palette entry 0 follows anyway
  putword(out, grfrules::guardword3);
  putword(out, grfrules::guardword4);
  putword(out, grfrightlimit);
  putword(out, grfbottomlimit);
  for (int i = 0; i < 16; i++) out.push_back(plan.palette[i]);
  out.push_back(plan.cgapalette);
  out.push_back(plan.cgabackground);
  for (int i = 0; i < 14; i++) out.push_back(static_cast<uint8_t>(grfrules::stamp[i]));
  out.push_back(check1);
  out.push_back(0);
  out.push_back(checks[0]);
  out.push_back(0);
  out.push_back(checks[1]);
  out.push_back(0);
  out.push_back(checks[2]);
  out.push_back(0);
  out.push_back(0);
  out.push_back(0);
  out.insert(out.end(), w.bytes.begin(), w.bytes.end());
  for (const grffilltype& f : fills) {
    putword(out, f.x);
    putword(out, f.y);
    out.push_back(f.colour);
    out.push_back(f.shade);
    out.push_back(f.pattern);
  }
  return out;
}

}  // namespace convert

// The printer's side of the ESC/P commands a dot-matrix dump uses, plus the
// common ones around them, so a stream from elsewhere previews sensibly.
#include "printsheet/escp.h"

#include <cmath>
#include <cstddef>

namespace preview {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t FF = 0x0C;
constexpr double defaultspacing = 1.0 / 6.0;
constexpr double charpitch = 1.0 / 10.0;  // pica

struct head {
  double x = 0;  // inches right of the left margin
  double y = 0;  // inches below the top of form of sheet 0, paper being continuous
  double spacing = defaultspacing;
  int lastsheet = -1;  // the last sheet ejected by FF
};

int sheetof(double y) { return static_cast<int>(std::floor((y + topofform) / sheetlength)); }

void putdot(printout& out, double x, double y) {
  int sheet = sheetof(y);
  if (sheet < 0) return;
  if (static_cast<size_t>(sheet) >= out.sheets.size()) out.sheets.resize(sheet + 1);
  out.dots++;
  out.sheets[sheet].push_back({leftmargin + x, y + topofform - sheet * sheetlength});
}

// A bit image of count columns at dpi dots an inch; returns the bytes used.
size_t bitimage(printout& out, head& h, const std::vector<uint8_t>& b, size_t at, double dpi,
                size_t count) {
  size_t n = 0;
  for (; n < count && at + n < b.size(); ++n) {
    uint8_t column = b[at + n];
    if (h.x + n / dpi >= printablewidth) continue;  // past the right margin
    for (int pin = 0; pin < 8; ++pin) {
      if (column & (0x80 >> pin)) putdot(out, h.x + n / dpi, h.y + pin * pinpitch);
    }
  }
  h.x += n / dpi;
  return n;
}

}  // namespace

double density(int mode) {
  static const double dpi[8] = {60, 120, 120, 240, 80, 72, 90, 144};
  return mode >= 0 && mode < 8 ? dpi[mode] : 0;
}

printout interpret(const std::vector<uint8_t>& b, size_t maxsheets) {
  printout out;
  head h;
  size_t i = 0;
  auto arg = [&](size_t k) -> int { return i + k < b.size() ? b[i + k] : -1; };
  while (i < b.size()) {
    // Paper fed past the last sheet allowed, or a dot put there: stop.
    if (sheetof(h.y) >= static_cast<int>(maxsheets) || out.sheets.size() > maxsheets) {
      out.toolong = true;
      out.sheets.resize(maxsheets);
      return out;
    }
    if (out.dots > maxdots) {
      out.toomuchink = true;
      return out;
    }
    uint8_t c = b[i];
    if (c == LF) {
      h.y += h.spacing;
      h.x = 0;
      ++i;
    } else if (c == CR) {
      h.x = 0;
      ++i;
    } else if (c == FF) {
      int sheet = sheetof(h.y);
      if (sheet > h.lastsheet) h.lastsheet = sheet;
      h.y = (sheet + 1) * sheetlength;
      h.x = 0;
      ++i;
    } else if (c == ESC) {
      int cmd = arg(1);
      if (cmd < 0) break;
      int mode = -1;
      size_t countat = 2;
      switch (cmd) {
        case '@':
          h = head{0, h.y, defaultspacing, h.lastsheet};
          i += 2;
          continue;
        case '0': h.spacing = 1.0 / 8.0; i += 2; continue;
        case '1': h.spacing = 7.0 / 72.0; i += 2; continue;
        case '2': h.spacing = 1.0 / 6.0; i += 2; continue;
        case '3':
          if (arg(2) < 0) { i = b.size(); continue; }
          h.spacing = arg(2) / 216.0;
          i += 3;
          continue;
        case 'A':
          if (arg(2) < 0) { i = b.size(); continue; }
          h.spacing = arg(2) / 72.0;
          i += 3;
          continue;
        case 'J':
          if (arg(2) < 0) { i = b.size(); continue; }
          h.y += arg(2) / 216.0;
          i += 3;
          continue;
        case 'K': mode = 0; break;
        case 'L': mode = 1; break;
        case 'Y': mode = 2; break;
        case 'Z': mode = 3; break;
        case '*':
          mode = arg(2);
          countat = 3;
          break;
        default:
          i += 2;  // a command the preview does not know: skip its letter
          continue;
      }
      int lo = arg(countat), hi = arg(countat + 1);
      if (mode < 0 || lo < 0 || hi < 0) break;
      double dpi = density(mode);
      if (dpi == 0) dpi = 60;
      size_t count = static_cast<size_t>(lo) + 256u * static_cast<size_t>(hi);
      i += countat + 2;
      i += bitimage(out, h, b, i, dpi, count);
    } else {
      if (c >= 0x20 && c < 0x7F) h.x += charpitch;
      ++i;
    }
  }
  size_t ejected = static_cast<size_t>(h.lastsheet + 1);
  if (out.sheets.size() < ejected) out.sheets.resize(ejected);
  if (out.sheets.empty()) out.sheets.resize(1);
  if (out.sheets.size() > maxsheets) {
    out.toolong = true;
    out.sheets.resize(maxsheets);
  }
  return out;
}

}  // namespace preview

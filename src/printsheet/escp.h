// What a 9-pin ESC/P printer does with a byte stream: where on which sheet
// each dot lands. Text characters move the head but are not drawn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace preview {

constexpr double sheetwidth = 8.5;     // inches
constexpr double sheetlength = 11.0;   // inches
constexpr double leftmargin = 0.25;   // the 8 printable inches centred
constexpr double topofform = 0.25;    // where the first line of a sheet prints
constexpr double pinpitch = 1.0 / 72.0;  // pins are 1/72 inch apart

struct dot {
  double x, y;  // centre, inches from the sheet's top-left corner
};

struct printout {
  std::vector<std::vector<dot>> sheets;  // at least one, possibly blank
  bool toolong = false;  // the paper ran past the sheet limit: interpreting stopped there
  size_t dots = 0;
  bool toomuchink = false;  // the dots ran past their limit: interpreting stopped there
};

// The most dots a printout keeps (16 bytes each): nine screen dumps that
// are all ink, several times as many of the game's pictures. Bit-image columns past the right margin are not
// printed, as a printer drops them, and do not count.
constexpr size_t maxdots = 2000000;
constexpr double printablewidth = sheetwidth - 2 * leftmargin;

// Dots per inch across of the bit-image densities of ESC *, 0 for unknown.
double density(int mode);

// Sheets beyond maxsheets are not made: toolong is set and the stream is
// read no further.
printout interpret(const std::vector<uint8_t>& bytes, size_t maxsheets = 100);

}  // namespace preview

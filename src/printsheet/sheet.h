// A sheet of paper as the printer leaves it: grey pixels, round dots of ink.
// Shared by printpreview and the browser's PRINT download.
#pragma once
#include <cstdint>
#include <vector>

#include "printsheet/escp.h"

namespace preview {

constexpr int ppi = 240;  // three pixels to a dot column at 80 an inch
constexpr int paper = 255;
constexpr int ink = 24;

struct sheet {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height grey levels, 255 paper
};

// One sheet of a printout, drawn at ppi pixels an inch.
sheet drawsheet(const std::vector<dot>& dots);

}  // namespace preview

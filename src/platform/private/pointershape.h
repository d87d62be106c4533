// The mouse driver's arrow, the one shape every backend draws on top of the
// picture (never into the framebuffer, so screenshots never see it).
#pragma once
#include "platform/private/internal.h"
#include <cstdint>
#include <vector>

namespace pc {
// The arrow as ARGB pixels, row by row (0 is clear); its hot spot is the
// top-left pixel. Sizes in the screen's own pixels.
std::vector<uint32_t> pointerargb(int* width, int* height);
}  // namespace pc

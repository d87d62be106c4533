// Colours as the tests expect them, typed once here and never taken from
// the code under test.
#pragma once
#include <cstdint>

namespace support {

// The EGA palette after a mode is set: entry 6 is brown (20), 8..15 the
// bright colours (56..63); each value rgbRGB.
constexpr uint8_t egadefault[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The same sixteen colours as RGB.
constexpr uint32_t egadefaultrgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace support

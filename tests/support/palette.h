// Colours as the tests expect them, typed once here and never taken from
// the code under test.
#pragma once
#include <cstdint>

namespace support {

// The EGA palette after a mode is set: entry 6 is brown (20), 8..15 the
// bright colours (56..63); each value rgbRGB.
constexpr uint8_t egadefault[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace support

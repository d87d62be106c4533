// The colours of the period's adapters, each typed once: the palette an
// EGA mode starts with, how an EGA palette value turns into light, and the
// colours of the four CGA palettes. Part of the graphics library's interface.
#pragma once
#include <cstdint>

namespace pc {

// The EGA palette after a mode is set, as rgbRGB values (entry 6 is brown,
// 20, not dark yellow). Its entries are also how the sixteen RGBI colours of
// CGA show.
constexpr uint8_t egadefaultpalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// 0xRRGGBB of a 6-bit EGA palette value: each channel 0x55 * (2 * primary + secondary).
constexpr uint32_t egargb(int value) {
  auto channel = [value](int primary, int secondary) {
    return static_cast<uint32_t>(0x55 * (2 * ((value >> primary) & 1) + ((value >> secondary) & 1)));
  };
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

// 0xRRGGBB of one of the sixteen RGBI colours (CGA's, and the EGA default).
constexpr uint32_t rgbicolour(int colour) { return egargb(egadefaultpalette[colour & 15]); }

// Colours 1..3 of the CGA palettes CGAC0..CGAC3, as RGBI colour numbers;
// colour 0 is the background, free to choose.
constexpr int cgapalettecolours[4][3] = {{10, 12, 14}, {11, 13, 15}, {2, 4, 6}, {3, 5, 7}};

}  // namespace pc

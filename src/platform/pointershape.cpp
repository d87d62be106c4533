// The arrow that the mouse drivers of the time drew: white with a black rim,
// hot spot at the tip.
#include "platform/private/pointershape.h"

#include <cstring>

namespace pc {

namespace {
// 'X' rim, 'o' body, '.' clear.
const char* const arrow[] = {
    "X...........",
    "XX..........",
    "XoX.........",
    "XooX........",
    "XoooX.......",
    "XooooX......",
    "XoooooX.....",
    "XooooooX....",
    "XoooooooX...",
    "XooooooooX..",
    "XoooooXXXXX.",
    "XooXooX.....",
    "XoX.XooX....",
    "XX..XooX....",
    "X....XooX...",
    ".....XooX...",
    "......XX....",
};
constexpr int arrowheight = sizeof(arrow) / sizeof(arrow[0]);
}  // namespace

std::vector<uint32_t> pointerargb(int* width, int* height) {
  const int w = static_cast<int>(std::strlen(arrow[0]));
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * arrowheight, 0);
  for (int y = 0; y < arrowheight; y++)
    for (int x = 0; x < w; x++)
      pixels[static_cast<size_t>(y) * w + x] =
          arrow[y][x] == 'X' ? 0xFF000000u : arrow[y][x] == 'o' ? 0xFFFFFFFFu : 0;
  *width = w;
  *height = arrowheight;
  return pixels;
}

}  // namespace pc

// The arrow that the mouse drivers of the time drew: white with a black rim,
// hot spot at the tip.
#include "platform/sdl/pointer.h"

#include <cstdint>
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
static_assert(sizeof("X...........") == 13, "every row of the arrow is 12 pixels wide");
}  // namespace

const uint32_t* pointerimage(int* width, int* height) {
  constexpr int w = 12;
  static uint32_t pixels[arrowheight * w];
  static bool made = false;
  if (!made) {
    for (int y = 0; y < arrowheight; y++)
      for (int x = 0; x < w; x++)
        pixels[y * w + x] = arrow[y][x] == 'X' ? 0xFF000000u : arrow[y][x] == 'o' ? 0xFFFFFFFFu : 0;
    made = true;
  }
  *width = w;
  *height = arrowheight;
  return pixels;
}

SDL_Texture* makepointer(SDL_Renderer* renderer, int* width, int* height) {
  int w = 0, h = 0;
  const uint32_t* pixels = pointerimage(&w, &h);
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, pixels, w * static_cast<int>(sizeof(uint32_t)));
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  *width = w;
  *height = h;
  return t;
}

void warppointer(SDL_Window* window, SDL_Renderer* renderer, const SDL_Rect& picture, int width,
                 int height, int x, int y) {
  if (!window || SDL_GetMouseFocus() != window || width <= 0 || height <= 0) return;
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  if (renderer)
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
  else
    SDL_GetWindowSizeInPixels(window, &ow, &oh);
  if (ow <= 0 || oh <= 0) return;
  // Drawing pixels, then window points (they differ on high-density screens).
  double lx = picture.x + (x + 0.5) * picture.w / width;
  double ly = picture.y + (y + 0.5) * picture.h / height;
  SDL_WarpMouseInWindow(window, static_cast<int>(lx * ww / ow), static_cast<int>(ly * wh / oh));
}

}  // namespace pc

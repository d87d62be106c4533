// The arrow as an SDL texture for the window.
#include "platform/sdl/pointer.h"

#include <vector>

#include "platform/private/pointershape.h"

namespace pc {

SDL_Texture* makepointer(SDL_Renderer* renderer, int* width, int* height) {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels = pointerargb(&w, &h);
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STATIC, w, h);
  // On failure width and height are left unset, so the caller must check the texture before using
  // them.
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, pixels.data(), w * static_cast<int>(sizeof(uint32_t)));
  // Without blending the alpha in the pixels would be ignored and the arrow would show as a solid
  // rectangle.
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
  // The half aims at the pixel's middle: with 200 rows shown 400 high, row 10 lands 21 below the
  // picture's top, and 21 / 2 rounds down to 10 again.
  double ly = picture.y + (y + 0.5) * picture.h / height;
  // With an output 2560 wide in a window of 1280 points, drawing pixel 500 becomes point 250.
  SDL_WarpMouseInWindow(window, static_cast<int>(lx * ww / ow), static_cast<int>(ly * wh / oh));
}

}  // namespace pc

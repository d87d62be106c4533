// The desktop pointer kept over the mouse driver's position.
#include "host/sdl/pointer.h"

namespace pc {

void warppointer(SDL_Window* window, const SDL_Rect& picture, int width, int height, int x, int y) {
  if (!window || SDL_GetMouseFocus() != window || width <= 0 || height <= 0) return;
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetWindowSizeInPixels(window, &ow, &oh);
  if (ow <= 0 || oh <= 0) return;
  // Drawing pixels, then window points (they differ on high-density screens).
  double lx = picture.x + (x + 0.5) * picture.w / width;
  double ly = picture.y + (y + 0.5) * picture.h / height;
  SDL_WarpMouseInWindow(window, static_cast<int>(lx * ww / ow), static_cast<int>(ly * wh / oh));
}

}  // namespace pc

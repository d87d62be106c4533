// The arrow as an SDL texture for the window.
#include "platform/sdl/pointer.h"

#include <vector>

#include "platform/pointershape.h"

namespace pc {

SDL_Texture* makepointer(SDL_Renderer* renderer, int* width, int* height) {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels = pointerargb(&w, &h);
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, pixels.data(), w * static_cast<int>(sizeof(uint32_t)));
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  *width = w;
  *height = h;
  return t;
}

}  // namespace pc

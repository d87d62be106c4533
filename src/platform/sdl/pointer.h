// The mouse driver's pointer, drawn on the window only (never into the
// framebuffer, so screenshots and getimage never see it).
#pragma once
#include <SDL.h>

#include <cstdint>

namespace pc {
// The classic arrow, ARGB (alpha 0 where the screen shows through), width x
// height pixels row by row; its hot spot is the top-left pixel.
const uint32_t* pointerimage(int* width, int* height);

// The classic arrow as an ARGB texture; its hot spot is the top-left pixel.
SDL_Texture* makepointer(SDL_Renderer* renderer, int* width, int* height);
}  // namespace pc

// The mouse driver's pointer, drawn on the window only (never into the
// framebuffer, so screenshots and getimage never see it).
#pragma once
#include "platform/private/internal.h"
#include <SDL.h>

namespace pc {
// The classic arrow as an ARGB texture; its hot spot is the top-left pixel.
SDL_Texture* makepointer(SDL_Renderer* renderer, int* width, int* height);

// Moves the desktop pointer over the screen pixel (x, y) of a screen of
// width x height pixels shown in the rectangle picture (drawing pixels of
// the renderer's output, or of the window when renderer is null): to the
// middle of that pixel, so that reading the pointer back gives the same
// pixel. Nothing happens unless the pointer is
// over the window: the rest of the desktop is not the game's to move.
void warppointer(SDL_Window* window, SDL_Renderer* renderer, const SDL_Rect& picture, int width,
                 int height, int x, int y);
}  // namespace pc

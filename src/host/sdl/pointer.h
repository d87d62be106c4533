// Moves the desktop pointer to where the mouse driver put its own, for a
// program that moves the pointer itself (mousemoveto).
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <SDL.h>

namespace pc {
// Moves the desktop pointer over the screen pixel (x, y) of a screen of
// width x height pixels shown in the rectangle picture (drawing pixels of
// the window): to the middle of that pixel, so that reading the pointer back gives the same
// pixel. Nothing happens unless the pointer is
// over the window: the rest of the desktop is not the game's to move.
void warppointer(SDL_Window* window, const SDL_Rect& picture, int width, int height, int x, int y);
}  // namespace pc

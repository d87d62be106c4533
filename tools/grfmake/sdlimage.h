// SDL2_image, for the kinds of picture grfmake does not read itself (JPEG,
// GIF, BMP, TGA, WebP, TIFF, SVG...). It is opened at run time, by the
// first picture that needs it, so that grfmake on a PNG or a PNM, and in
// every mode that reads no such picture, loads neither it nor SDL and the
// window system's libraries beneath it. Its headers give the types; the
// program is not linked with it.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace grfmake {

// The file name the library is opened by.
constexpr const char* sdlimagefile = "libSDL2_image-2.0.so.0";

struct sdlimage {
  decltype(&IMG_LoadTyped_RW) loadtyped;
  // Null in a library older than 2.6, which has none.
  decltype(&IMG_LoadSizedSVG_RW) loadsizedsvg;
  decltype(&SDL_GetError) geterror;
  decltype(&SDL_RWFromFP) fromfile;
  decltype(&SDL_RWclose) close;
  decltype(&SDL_ConvertSurfaceFormat) convert;
  decltype(&SDL_LockSurface) lock;
  decltype(&SDL_UnlockSurface) unlock;
  decltype(&SDL_FreeSurface) freesurface;
  // One of its tests of a kind by name ("IMG_isJPG"); null when this
  // version of the library has no such test (and reads no such kind).
  using kindtest = int (*)(SDL_RWops*);
  kindtest test(const char* name) const;
  void* handle;
};

// The library, opened on the first call; null, with a one-line reason,
// when it cannot be.
const sdlimage* opensdlimage(std::string& error);

}  // namespace grfmake

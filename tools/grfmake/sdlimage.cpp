/*
 * Loads SDL2_image at run time and hands out one shared table of its functions. The first call
 * settles the outcome: either the table, whose handle stays open because the kind tests are looked
 * up through it on demand, or a reason that later calls repeat.
 */
#include "sdlimage.h"

#include <dlfcn.h>

namespace grfmake {

namespace {

// A function by name into a pointer of its declared type; false when the
// library lacks it.
template <class F>
bool resolve(void* handle, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

sdlimage::kindtest sdlimage::test(const char* name) const {
  kindtest function = nullptr;
  resolve(handle, name, function);
  return function;
}

const sdlimage* opensdlimage(std::string& error) {
  static sdlimage library{};
  static std::string failure;
  if (library.handle != nullptr) return &library;
  // A failed load is not tried again: the stored reason is returned each time.
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  // SDL itself comes with it, and its functions are looked up through it.
  void* handle = dlopen(sdlimagefile, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    failure = std::string("pictures other than PNG and PNM are read through SDL2_image, which cannot be loaded (") +
              (why != nullptr ? why : sdlimagefile) + ")";
  } else {
    sdlimage opened{};
    opened.handle = handle;
    const char* missing = nullptr;
    if (!resolve(handle, "IMG_LoadTyped_RW", opened.loadtyped)) missing = "IMG_LoadTyped_RW";
    // The one optional function: its result is not checked, so callers must test the pointer for
    // null.
    resolve(handle, "IMG_LoadSizedSVG_RW", opened.loadsizedsvg);
    if (!resolve(handle, "SDL_GetError", opened.geterror)) missing = "SDL_GetError";
    if (!resolve(handle, "SDL_RWFromFP", opened.fromfile)) missing = "SDL_RWFromFP";
    if (!resolve(handle, "SDL_RWclose", opened.close)) missing = "SDL_RWclose";
    if (!resolve(handle, "SDL_ConvertSurfaceFormat", opened.convert)) missing = "SDL_ConvertSurfaceFormat";
    if (!resolve(handle, "SDL_LockSurface", opened.lock)) missing = "SDL_LockSurface";
    if (!resolve(handle, "SDL_UnlockSurface", opened.unlock)) missing = "SDL_UnlockSurface";
    if (!resolve(handle, "SDL_FreeSurface", opened.freesurface)) missing = "SDL_FreeSurface";
    // With several functions absent, missing holds the last one looked up: without
    // IMG_LoadTyped_RW and SDL_RWclose, the message names SDL_RWclose.
    if (missing == nullptr) {
      // Copied only when complete, so a non-null library.handle means every required pointer is
      // set.
      library = opened;
      return &library;
    }
    dlclose(handle);
    failure = std::string("the SDL2_image that was loaded (") + sdlimagefile + ") has no " + missing;
  }
  error = failure;
  return nullptr;
}

}  // namespace grfmake

// The picture in the window: the visible page through the palette in force,
// with the mouse pointer, sharply scaled to the largest 4:3 area of the
// window. Only what changed is drawn and handed to the display, and nothing
// while nobody can see the window.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/pagepixels.h"
#include "host/realtime.h"
#include "host/scaler.h"
#include "platform/private/screen.h"

namespace pc {

class Presenter {
 public:
  explicit Presenter(SDL_Window* window);
  // Window events (shown, hidden, resized, exposed) and the display's word
  // that the window is covered or not.
  void event(const SDL_Event& e);
  // Something changed that is not on the screen yet (taking the screen's
  // changes and the pointer's moves).
  bool pending();
  // Hands what changed to the display, unless the window cannot be seen;
  // true when it drew anything.
  bool present();
  // Where the picture lies in the window, in window pixels.
  SDL_Rect picture();
  bool seen() const { return shown_ && !covered_; }

 private:
  Rect pointerrect(const ShownPointer& p) const;
  bool surface();
  void drawpointer(const Rect& r);  // over the page's pixels, within r

  static constexpr size_t mostrects = 32;
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  int outw_ = -1, outh_ = -1;
  int pagew_ = 0, pageh_ = 0;
  SDL_Rect area_{0, 0, 0, 0};
  SharpScaler scaler_;
  PagePixels pixels_{[](uint32_t rgb) { return rgb; }, mostrects};  // as 0x00RRGGBB
  std::vector<uint32_t> staging_;  // for a window surface of another format
  ShownPointer pointer_;     // as last painted
  std::vector<uint32_t> arrow_;  // the pointer's ARGB pixels
  int arroww_ = 0, arrowh_ = 0;
  bool shown_ = true, covered_ = false, expose_ = false;
};

}  // namespace pc

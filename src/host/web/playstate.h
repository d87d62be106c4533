// What the page's touch controls and its leave prompt know of the game:
// whether a puzzle is in play, and whether a pop-up menu works by the mouse
// and where the pointer may go in it; the grid of squares. Told to the page
// when it changes.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"

namespace pc {

class PlayState {
 public:
  void watch();

 private:
  int sent_[6] = {-1, -1, -1, -1, -1, -1};
  int grid_[4] = {};
};

}  // namespace pc

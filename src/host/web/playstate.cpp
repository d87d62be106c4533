// The page learns what its touch controls and its leave prompt need: the
// byte the game keeps in the intra-application area while a puzzle is in
// play, and, while a menu has the mouse (the driver reports movement then),
// the range the menu gave the pointer, in screen pixels; and the grid of the
// last puzzle started, which the bytes after it hold.
#include "host/web/playstate.h"

#include <algorithm>
#include <iterator>

#include "host/web/browser.h"
#include "platform/bios.h"
#include "platform/mousedriver.h"

namespace pc {

void PlayState::watch() {
  int now[6] = {peekb(biosdatasegment, biosintraapp) != 0, 0, 0, 0, 0, 0};
  if (mousedrv_present() && (mousedrv_mask() & mousemoved) != 0) {
    int units = std::max(1, mousedrv_xunits());
    now[1] = 1;
    mousedrv_range(&now[2], &now[4], &now[3], &now[5]);
    now[2] /= units;
    now[4] /= units;
  }
  if (!std::equal(std::begin(now), std::end(now), std::begin(sent_))) {
    std::copy(std::begin(now), std::end(now), std::begin(sent_));
    web::playstate(now[0] != 0, now[1] != 0, now[2], now[3], now[4], now[5]);
  }
  int grid[4];
  for (unsigned i = 0; i < 4; i++) grid[i] = peekb(biosdatasegment, biosintraapp + 1 + i);
  if (std::equal(std::begin(grid), std::end(grid), std::begin(grid_))) return;
  std::copy(std::begin(grid), std::end(grid), std::begin(grid_));
  web::grid(grid[0], grid[1], grid[2], grid[3]);
}

}  // namespace pc

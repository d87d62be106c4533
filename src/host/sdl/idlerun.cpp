/*
 * Counts gaps under 1 ms since the last check and grants a rest at the fourth.
 */
#include "host/sdl/idlerun.h"

#include <algorithm>

#include "platform/clock.h"

namespace pc {

bool IdleRun::emptycheck(double t, double frame, double* rest) {
  double since = t - lastidle_;
  // A negative gap also restarts the count.
  idlechecks_ = (since >= 0 && since < 1.0) ? idlechecks_ + 1 : 0;
  if (idlechecks_ < idlerun) return false;
  idlechecks_ = 0;
  *rest = frame;
  if (gettickhandler()) *rest = std::min(*rest, nexttick(t) - t);
  return true;
}

}  // namespace pc

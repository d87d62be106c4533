// The window's rest for a program that polls for input in a tight loop.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"

namespace pc {

// Checks for input that find nothing, in a tight loop (each within 1 ms of
// the last), earn a rest after a run of them; a lone empty check, such as
// the two between the strings of a tune, goes straight on so the rhythm is
// not stretched.
class IdleRun {
 public:
  // After an empty check at time t: true, with how long to rest (a frame,
  // or less when a tick handler's next tick is due sooner), once the run is
  // long enough.
  bool emptycheck(double t, double frame, double* rest);
  // After the check, rested or not, at time now.
  void checked(double now) { lastidle_ = now; }

 private:
  static constexpr int idlerun = 4;
  double lastidle_ = -10;
  int idlechecks_ = 0;
};

}  // namespace pc

// Time, all of it from the backend's clock: real in a window, virtual
// headless. The BIOS tick count and the tick interrupt follow from it.
#include "platform/clock.h"

#include <cmath>

#include "platform/private/backend.h"

namespace pc {

namespace {
tickhandler handler = nullptr;

// Tick number at a time; the small allowance keeps a clock stepped exactly
// onto a tick boundary from landing a hair short of it.
uint64_t tickat(double ms) {
  if (ms <= 0) return 0;
  return static_cast<uint64_t>(std::floor(ms / tickms + 1e-9));
}
}  // namespace

double now() { return backend().now(); }

uint32_t biosticks() { return static_cast<uint32_t>(tickat(now())); }

void waitmusicunits(unsigned units) {
  endonsignal();
  if (units) backend().wait(units * unitms);
}

tickhandler gettickhandler() { return handler; }
void settickhandler(tickhandler h) { handler = h; }

void clockmoved(double fromms, double toms) {
  uint64_t from = tickat(fromms), to = tickat(toms);
  // The handler may remove itself; look it up again for every tick.
  for (uint64_t t = from; t < to; t++)
    if (handler) handler();
}

// The next tick boundary after ms, so backends can step onto it.
double nexttick(double ms) { return static_cast<double>(tickat(ms) + 1) * tickms; }

}  // namespace pc

void delay(unsigned milliseconds) {
  pc::endonsignal();
  pc::backend().wait(milliseconds);
}

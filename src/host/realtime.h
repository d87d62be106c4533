// What the backends that run in real time (a window, a browser page) share,
// so each of them holds only what its own machinery needs: the platform's
// clock moved up to the real one, the look of the visible page, the waits
// that run on from the one before, the driver's pointer as the screen shows
// it, and the host's pointer turned into driver calls.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <cstdint>
#include <limits>
#include <vector>

namespace pc {

// The visible page as the colours it shows: a backend presents it again
// only when this differs from what it presented last.
struct PageLook {
  uint64_t version = ~0ull;
  int visual = -1, width = 0, height = 0;
  std::vector<uint32_t> palette;
  bool operator==(const PageLook& o) const {
    return version == o.version && visual == o.visual && width == o.width && height == o.height &&
           palette == o.palette;
  }
};
PageLook pagelook();  // as it is now

// The platform's clock (tick handlers, the speaker's timing) kept up with a
// real one.
class RealClock {
 public:
  double move(double now);  // returns now

 private:
  double clock_ = 0;
};

// The waits of a program (a delay, a note of a tune, a step of a blinking
// cursor): a wait that follows on the end of the one before with next to
// no work of the program between runs on from that end, so the lateness of
// a wake-up, which a busy machine can make several milliseconds, never adds
// up and a tune keeps its tempo. Work between two waits still counts, and a
// wait long after the last (the machine slept, the page was busy) starts
// afresh.
class RunOnWaits {
 public:
  static constexpr double follow = 2.0;         // ms of work between two waits that still run on
  static constexpr double catchup = 250.0;      // ms: a later wait starts afresh
  static constexpr double longestrest = 1000.0;  // ms: a rest with nothing to wait for still ends

  // Whether a wait asked at t, after `worked` ms of the program's work
  // since the last one ended, runs on from that end.
  bool runon(double t, double worked) const {
    double behind = t - lastend_;
    return behind >= 0 && behind < catchup && worked < follow;
  }
  // When a wait of ms asked at t ends.
  double end(double t, double ms, bool runon) const { return (runon ? lastend_ : t) + (ms > 0 ? ms : 0.0); }
  void ended(double end) { lastend_ = end; }
  // The program rested for input: its next wait starts afresh.
  void forget() { lastend_ = -std::numeric_limits<double>::infinity(); }

 private:
  double lastend_ = -std::numeric_limits<double>::infinity();
};

// The mouse driver's pointer as the screen shows it: whether it is on, and
// over which pixel (in the 320-pixel mode the driver counts two units a
// pixel), on a screen of this size.
struct ShownPointer {
  bool on = false;
  int x = -1, y = -1;
  int width = 0, height = 0;
  bool operator==(const ShownPointer& o) const {
    return on == o.on && x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool operator!=(const ShownPointer& o) const { return !(*this == o); }
};
ShownPointer shownpointer();  // as the driver has it now

// The host's pointer (a mouse over the window or the canvas) at a pixel of
// the screen, with these buttons down (bit 0 left, 1 right, 2 middle).
class HostPointer {
 public:
  // One driver call when the position or the buttons changed since the
  // last; true when it made one. The pixel is held to the screen.
  bool at(int x, int y, unsigned buttons);
  // The driver's pointer was put at (mouse units x, y) by the program: the
  // host's follows, and that is no movement of its own.
  void followed(int mx, int my) {
    lastmx_ = mx;
    lastmy_ = my;
  }

 private:
  int lastmx_ = -1, lastmy_ = -1;
  unsigned lastbuttons_ = ~0u;
};

}  // namespace pc

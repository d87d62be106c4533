// The one small interface behind which each backend sits: the window (SDL,
// a module of its own), the browser page, and the headless run (a script to
// its end, or endless for the tools and the tests). Everything else of the
// rebuilt PC is shared by all of them.
#pragma once
#include "platform/private/internal.h"
#include <cstdint>
#include <memory>

#include "platform/private/signals.h"

namespace pc {

class Backend {
 public:
  virtual ~Backend() = default;
  // Milliseconds since start: real time in a window, virtual time headless.
  virtual double now() = 0;
  // Let ms milliseconds pass; input that arrives meanwhile is collected.
  virtual void wait(double ms) = 0;
  // One check for input (a keyboard status or read, a poll of the mouse):
  // show what changed, collect events, carry out due script lines; headless,
  // a check that finds nothing waiting moves the clock by one millisecond.
  virtual void checkinput() = 0;
  // Graphics are being opened: grOk (0), or the graphics error code when
  // there is no display to open (the window backend then returns
  // grNotDetected, -2, after saying why on standard error).
  virtual int opendisplay() { return 0; }
  // Graphics were closed: the window goes away.
  virtual void closedisplay() {}
  // Called by terminate() before the program ends.
  virtual void shutdown() {}
};

// Services that change something (drawing on any page, printing) note it
// here, so that a headless backend can tell a program that only polls for
// input from one that does work between its polls.
void noteactivity();
uint64_t activitycount();

Backend& backend();
void setbackend(std::unique_ptr<Backend> b);

// The game's wait loops call this where a PC would simply let the keyboard
// and mouse interrupts arrive.
inline void checkinput() {
  endonsignal();
  backend().checkinput();
}

}  // namespace pc

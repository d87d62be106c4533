// SIGINT, SIGTERM and SIGHUP end a run as any other end does: the outputs
// are written, and the status is 128 + the signal's number.
#pragma once
#include "platform/private/internal.h"
#include <csignal>

namespace pc {

// Installs the handlers. Before the window opens, so that the window's
// library leaves them in place.
void catchendsignals();

// The signal that asked the run to end; 0 while none came.
int endsignal();

namespace detail {
extern volatile std::sig_atomic_t caughtsignal;
void endforsignal();  // [[noreturn]] in effect: terminate(128 + signal)
}  // namespace detail

// At the program's checks for input and waits: a signal that came ends the
// run there, where everything is in a state to be written out.
inline void endonsignal() {
  if (detail::caughtsignal != 0) detail::endforsignal();
}

}  // namespace pc

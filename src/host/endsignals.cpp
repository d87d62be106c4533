// The signals that ask a run to end. The handler only notes the signal; the
// run ends at its next check for input or wait, or, when it is already
// ending, ends with the signal's status once its outputs are written. A
// second signal ends it at once: an output being written then has no name
// yet (files.h), so nothing is left behind.
#include "platform/private/signals.h"

#include <signal.h>
#include <unistd.h>

#include "platform/runtime.h"

namespace pc {

namespace detail {

volatile std::sig_atomic_t caughtsignal = 0;

void endforsignal() { terminate(128 + caughtsignal); }

}  // namespace detail

namespace {

void onsignal(int signal) {
  if (detail::caughtsignal != 0) ::_exit(128 + signal);
  detail::caughtsignal = signal;
}

}  // namespace

void catchendsignals() {
  struct sigaction action = {};
  action.sa_handler = onsignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int endsignal() { return detail::caughtsignal; }

}  // namespace pc

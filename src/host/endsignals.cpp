// The signals that ask a run to end. The handler only notes the signal; the
// run ends at its next check for input or wait, or, when it is already
// ending, ends with the signal's status once its outputs are written. A
// second signal ends it at once: an output being written then has no name
// yet (files.h), so nothing is left behind.
//
// The signal reaches the main thread, wherever it is blocked, and does not
// restart what it interrupts: a write to a pipe or device whose reader
// takes nothing (a stalled transcript, a FIFO output) returns, the output
// is given up, and the run ends whole with the others.
#include "platform/private/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "platform/runtime.h"

namespace pc {

namespace detail {

volatile std::sig_atomic_t caughtsignal = 0;

void endforsignal() { terminate(128 + caughtsignal); }

}  // namespace detail

namespace {

pthread_t mainthread;

void onsignal(int signal) {
#ifndef __EMSCRIPTEN__
  // Another thread (the sound's, a printer's writer) caught it: the main
  // thread is the one to interrupt. (The page has one thread and no
  // signals from outside.)
  if (!pthread_equal(pthread_self(), mainthread)) {
    pthread_kill(mainthread, signal);
    return;
  }
#endif
  if (detail::caughtsignal != 0) ::_exit(128 + signal);
  detail::caughtsignal = signal;
}

}  // namespace

void catchendsignals() {
  struct sigaction action = {};
  action.sa_handler = onsignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked write returns
  mainthread = pthread_self();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int endsignal() { return detail::caughtsignal; }

}  // namespace pc

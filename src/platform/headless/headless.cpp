// The headless backend. Time is virtual: it moves by what the program waits
// and by one millisecond at each check for input that finds nothing, so a
// polling program runs through its script's waits at once and the same
// script always gives the same run.
#include "platform/headless/headless.h"

#include <cstdio>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/transcript.h"

namespace pc {

namespace {

class Headless : public Backend {
 public:
  explicit Headless(bool endsrun) : endsrun_(endsrun) {}

  double now() override { return clock_; }

  void wait(double ms) override {
    if (ms > 0) advance(clock_ + ms);
  }

  void checkinput() override {
    if (keywaiting()) {
      stalled();
      return;
    }
    stallchecks_ = 0;
    if (player_.step(clock_)) return;
    if (endsrun_ && player_.finished(clock_)) {
      transcriptline("end of script");
      terminate(0);
    }
    advance(clock_ + 1.0);
  }

  ScriptPlayer& player() { return player_; }

 private:
  // A key waits and the program keeps polling for something else (a menu
  // worked by the mouse, say): no script line can come while the key waits,
  // so nothing will ever change. A window would wait for the person; a
  // headless run says so and ends (status 3) instead of hanging.
  void stalled() {
    if (!endsrun_) return;
    if (keystaken() != stalltaken_) {
      stalltaken_ = keystaken();
      stallchecks_ = 0;
      return;
    }
    if (++stallchecks_ < stalllimit) return;
    std::fprintf(stderr,
                 "tilven: the run is stuck: a key waits that the program never reads, so "
                 "the script cannot go on (menus worked by the mouse take no keys: "
                 "--no-mouse, or mouse lines); ending the run\n");
    transcriptline("stuck");
    terminate(3);
  }
  static constexpr uint64_t stalllimit = 5000000;
  uint64_t stallchecks_ = 0, stalltaken_ = 0;

  // Steps onto every tick boundary on the way, so a tick handler runs at
  // its proper time and sees the clock there.
  void advance(double to) {
    while (clock_ < to) {
      double step = nexttick(clock_);
      if (step > to) step = to;
      double from = clock_;
      clock_ = step;
      clockmoved(from, step);
    }
  }

  bool endsrun_;
  double clock_ = 0;
  ScriptPlayer player_;
};

Headless* testbackend = nullptr;

}  // namespace

void useheadless(const std::vector<ScriptLine>& script) {
  auto b = std::make_unique<Headless>(true);
  b->player().add(script, 0);
  testbackend = nullptr;
  setbackend(std::move(b));
}

void usetestbackend() {
  auto b = std::make_unique<Headless>(false);
  Headless* raw = b.get();
  keyclear();
  setbackend(std::move(b));
  testbackend = raw;
}

void testscript(const std::string& lines) {
  if (!testbackend) usetestbackend();
  std::vector<ScriptLine> parsed;
  std::string error;
  if (!parsescript(lines, "testscript", parsed, error)) throw std::invalid_argument(error);
  testbackend->player().add(parsed, testbackend->now());
}

bool testscriptdone() { return !testbackend || testbackend->player().finished(testbackend->now()); }

}  // namespace pc

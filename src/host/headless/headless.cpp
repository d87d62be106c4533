// The headless backend. Time is virtual: it moves by what the program waits
// and by one millisecond at each check for input that finds nothing, so a
// polling program runs through its script's waits at once and the same
// script always gives the same run.
#include "host/headless/headless.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/private/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/private/transcript.h"

namespace pc {

namespace {

class Headless : public Backend {
 public:
  explicit Headless(bool endsrun) : endsrun_(endsrun) {}

  double now() override {
    noteactivity();
    return clock_;
  }

  void wait(double ms) override {
    noteactivity();
    if (ms > 0) advance(clock_ + ms);
  }

  void checkinput() override {
    if (keywaiting()) {
      quietchecks_ = 0;
      stalled();
      return;
    }
    stallchecks_ = 0;
    if (player_.step(clock_)) {
      quietchecks_ = 0;
      return;
    }
    if (endsrun_ && player_.finished(clock_)) {
      transcriptline("end of script");
      terminate(0);
    }
    // A long run of empty checks with nothing at all between them (no
    // drawing, printing, waiting or reading the clock): the program only
    // polls, and will go on so until the next line is due. The checks it
    // would make meanwhile are skipped, each as if made, so a long wait
    // costs no more than a short one. Two quiet checks in a row are not
    // enough: a poll often comes straight before one that starts work.
    quietchecks_ = activitycount() == idleactivity_ ? quietchecks_ + 1 : 0;
    if (quietchecks_ < quietrun || !skipidlechecks()) advance(clock_ + 1.0);
    idleactivity_ = activitycount();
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

  // Moves the clock to where the checks between now and the next line's due
  // time would have taken it, one millisecond each as the doubles round,
  // without making them. The program's loop may poll from more than one
  // place (the mouse, then the keyboard): the number skipped is a multiple
  // of loopcycle, so the line still arrives at the same place in the loop as
  // it would have. A tick is never skipped over: with a tick handler, the
  // skip stops short of the next tick and an ordinary check crosses it. False
  // when there is nothing to skip.
  bool skipidlechecks() {
    double due = 0;
    if (!player_.nextdue(clock_, due) || due <= clock_ + 1.0) return false;
    uint64_t lo = 0, hi = static_cast<uint64_t>(due - clock_) + 2;
    // The fewest checks that reach the due time.
    while (lo + 1 < hi) {
      uint64_t mid = lo + (hi - lo) / 2;
      (afterchecks(clock_, mid) >= due ? hi : lo) = mid;
    }
    uint64_t checks = hi;
    const double tick = nexttick(clock_);
    if (gettickhandler() != nullptr && afterchecks(clock_, checks) >= tick) {
      // The most checks that stay short of the next tick.
      uint64_t before = 0, after = checks;
      while (before + 1 < after) {
        uint64_t mid = before + (after - before) / 2;
        (afterchecks(clock_, mid) < tick ? before : after) = mid;
      }
      checks = before;
    }
    // This check counts as one; the ones skipped after it come round whole.
    if (checks <= loopcycle) return false;
    checks = 1 + (checks - 1) / loopcycle * loopcycle;
    double from = clock_;
    clock_ = afterchecks(clock_, checks);
    clockmoved(from, clock_);
    return true;
  }
  // Any loop of up to eight checks a round (or of a length dividing this)
  // is back at the same check after a multiple of it.
  static constexpr uint64_t loopcycle = 840;

  // The clock after n checks from c, each adding one millisecond: the sums
  // are exact within a binade and round once on crossing into the next.
  static double afterchecks(double c, uint64_t n) {
    while (n > 0) {
      int exponent = 0;
      std::frexp(c, &exponent);
      double room = std::ceil(std::ldexp(1.0, exponent) - c) - 1;  // sums that stay below the next power of two
      if (room >= 1) {
        uint64_t k = n < room ? n : static_cast<uint64_t>(room);
        c += static_cast<double>(k);
        n -= k;
      } else {
        c += 1.0;
        n--;
      }
    }
    return c;
  }

  // Steps onto every tick boundary on the way, so a tick handler runs at
  // its proper time and sees the clock there; with no handler there is
  // nothing to step for.
  void advance(double to) {
    if (gettickhandler() == nullptr && clock_ < to) {
      double from = clock_;
      clock_ = to;
      clockmoved(from, to);
      return;
    }
    while (clock_ < to) {
      double step = nexttick(clock_);
      if (step > to) step = to;
      double from = clock_;
      clock_ = step;
      clockmoved(from, step);
    }
  }

  bool endsrun_;
  static constexpr uint64_t quietrun = 100;
  uint64_t quietchecks_ = 0;   // empty checks in a row with nothing between them
  uint64_t idleactivity_ = 0;  // the activity count at the last empty check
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

void useendlessheadless() {
  auto b = std::make_unique<Headless>(false);
  Headless* raw = b.get();
  keyclear();
  setbackend(std::move(b));
  testbackend = raw;
}

void testscript(const std::string& lines) {
  if (!testbackend) useendlessheadless();
  std::vector<ScriptLine> parsed;
  std::string error;
  if (!parsescript(lines, "testscript", parsed, error)) throw std::invalid_argument(error);
  testbackend->player().add(parsed, testbackend->now());
}

bool testscriptdone() { return !testbackend || testbackend->player().finished(testbackend->now()); }

}  // namespace pc

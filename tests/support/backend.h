// The test backend: a virtual clock and, for tests that play the game in
// this process, a queue of steps (a key, a mouse change, a look at the
// screen) carried out one at a time whenever the game checks for input.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/private/backend.h"

namespace support {

struct step {
  std::function<void()> action;
  bool iskey = false;
  bool ismouse = false;  // waits for the pointer to show: the game waits for the mouse
  std::function<bool()> when = nullptr;  // and for this, when given
};

class testbackend : public pc::Backend {
 public:
  std::deque<step> steps;
  // Every step waits until the mouse pointer shows: the game then waits for
  // the mouse, rather than, say, dropping keys between two waits.
  bool pointergate = false;
  // What opening graphics answers (grOk, or an error code), and how often
  // the display was opened and closed.
  int opencode = 0;
  int opens = 0, closes = 0;

  double now() override { return clock_; }
  void wait(double ms) override;
  void checkinput() override;
  int opendisplay() override {
    ++opens;
    return opencode;
  }
  void closedisplay() override { ++closes; }

 private:
  bool ready(const step& s) const;
  void advance(double ms);
  double clock_ = 0;
  long idlechecks_ = 0;  // checks since the last step or key taken, to give up on a hang
  uint64_t keystaken_ = 0;
};

// Installs a fresh test backend with an empty keyboard buffer and the
// default (vga) adapter, and returns it.
testbackend& usetestbackend();

// Video start-up as the game does it, for a command line of the one letter
// (none when empty).
void startvideo(const std::string& letter);

// Registers the resident drivers and opens driver/mode, as video start-up
// does; true when graphresult says it worked.
bool opengraphics(int driver, int mode);

}  // namespace support

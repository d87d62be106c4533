// The BIOS keyboard buffer: 15 key words in a ring; keys that arrive while it
// is full are dropped, as the BIOS does (it beeps; we stay silent).
#include "platform/keyboard.h"

#include "platform/private/backend.h"

namespace pc {

namespace {
uint16_t buffer[keybuffersize];
int head = 0, count = 0;
int pendingscan = -1;  // getch's second half of an extended key
uint64_t taken = 0;
}  // namespace

bool keypush(uint16_t word) {
  if (count == keybuffersize) return false;
  buffer[(head + count) % keybuffersize] = word;
  count++;
  return true;
}

bool keywaiting() { return count > 0; }

void keyclear() {
  head = 0;
  count = 0;
  pendingscan = -1;
}

uint64_t keystaken() { return taken; }

static uint16_t keytake() {
  taken++;
  uint16_t word = buffer[head];
  head = (head + 1) % keybuffersize;
  count--;
  return word;
}

}  // namespace pc

int bioskey(int cmd) {
  if (cmd == 0) {
    pc::checkinput();
    while (!pc::keywaiting()) pc::checkinput();
    return pc::keytake();
  }
  if (cmd == 1) {
    pc::checkinput();
    return pc::keywaiting() ? pc::buffer[pc::head] : 0;
  }
  // Command 2 asks for the shift flags; nobody here needs them.
  return 0;
}

int kbhit() {
  if (pc::pendingscan >= 0) return 1;
  pc::checkinput();
  return pc::keywaiting() ? 1 : 0;
}

int getch() {
  if (pc::pendingscan >= 0) {
    int scan = pc::pendingscan;
    pc::pendingscan = -1;
    return scan;
  }
  uint16_t word = static_cast<uint16_t>(bioskey(0));
  int ch = word & 0xFF;
  if (ch == 0) pc::pendingscan = word >> 8;
  return ch;
}

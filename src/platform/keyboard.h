// The BIOS keyboard service: a buffer of 15 key words, scan code in the high
// byte and character in the low byte, as a PC BIOS gives them.
#pragma once
#include <cstdint>

int bioskey(int cmd);  // 0: wait for a key and take it; 1: the waiting key word or 0
int kbhit();           // non-zero when a key waits
int getch();           // the character; an extended key gives 0, then its scan code

namespace pc {
constexpr int keybuffersize = 15;
bool keypush(uint16_t word);  // false, and the key dropped, when the buffer is full
bool keywaiting();            // without counting as a check for input
void keyclear();
uint64_t keystaken();  // how many keys the program has read, ever
}  // namespace pc

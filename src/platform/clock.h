// Time: the millisecond delay, the BIOS timer tick count, the wait in music
// units, and the timer-tick interrupt. All time comes from the backend, so a
// headless run lives on a virtual clock.
#pragma once
#include <cstdint>

void delay(unsigned milliseconds);

namespace pc {
constexpr double tickms = 65536.0 * 1000.0 / 1193182.0;  // about 54.925 ms
constexpr double unitms = tickms * 18.0 / 100.0;           // about 9.89 ms

double now();              // milliseconds since the program started
uint32_t biosticks();      // the BIOS tick count (about 18.2 a second)
void waitmusicunits(unsigned units);

// The user timer-tick interrupt (0x1C): called once for every tick that the
// clock passes, in a wait or a check for input.
using tickhandler = void (*)();
tickhandler gettickhandler();
void settickhandler(tickhandler handler);
// Backends call this whenever their clock moves forward.
void clockmoved(double fromms, double toms);
// The first tick boundary after ms: backends step their clock onto it so a
// tick handler runs at its proper time.
double nexttick(double ms);
}  // namespace pc

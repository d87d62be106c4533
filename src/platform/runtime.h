// What the C run-time library gave the program beyond the standard: its own
// random generator, the time-of-day seed, and the end of the program.
#pragma once
#include <string>

void rtl_srand(unsigned seed);
int rtl_rand();  // 0 to 32767, the same sequence for a seed on every machine

namespace pc {
unsigned timeofdayseed();  // --seed N, else the time of day
// Ends the program: writes the screenshot and transcript lines that the
// options ask for, closes sound and window, and exits with status (4
// instead of 0 when an output could not be written).
[[noreturn]] void terminate(int status);
// An output that was asked for (what: "screenshot", "transcript", ...)
// could not be written; error is "PATH: cause". Says so in one line on
// standard error; the run goes on and ends with status 4 instead of 0.
void outputfailed(const std::string& what, const std::string& error);
}  // namespace pc

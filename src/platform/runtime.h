// What the C run-time library gave the program beyond the standard: the call
// of its entry, its own random generator, the time-of-day seed, and the end
// of the program.
#pragma once
#include <string>
#include <string>

// The program's entry, which the start-up code calls as a C run-time's
// calls main: the game's start-up, its three loops and its end (in
// game/gamemain.cpp). It gets the command line without the platform's
// --options and returns the exit status.
int gamemain(int argc, char** argv);

void rtl_srand(unsigned seed);
int rtl_rand();  // 0 to 32767, the same sequence for a seed on every machine

namespace pc {
unsigned timeofdayseed();  // --seed N, else the time of day
// Ends the program: writes the screenshot and transcript lines that the
// options ask for, closes sound and window, and exits with status (4
// instead of 0 when an output could not be written).
[[noreturn]] void terminate(int status);
// A command line or an input that cannot be used: "PROGRAM: MESSAGE" on
// standard error (then the hint, when given, on a line of its own) and exit
// status 2, the way the game's options and the tools refuse what they get.
[[noreturn]] void refuse(const char* program, const std::string& message, const char* hint = nullptr);
// An output that was asked for (what: "screenshot", "transcript", ...)
// could not be written; error is "PATH: cause". Says so in one line on
// standard error; the run goes on and ends with status 4 instead of 0.
void outputfailed(const std::string& what, const std::string& error);
}  // namespace pc

// The headless backend: no window, no sound device, a virtual clock that
// moves only when the program waits or finds no input waiting.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <string>
#include <vector>

#include "host/script.h"

namespace pc {

// The backend of a --headless run: plays the script and ends the run
// (transcript "end of script", status 0) at the first check for input that
// finds nothing waiting once the script is over.
void useheadless(const std::vector<ScriptLine>& script);

// A headless backend whose run never ends: a check for input that finds
// nothing waiting just moves the clock by 1 ms. The backend in force until
// another is chosen, the tools' (usepreview) and the one tests use inside
// their own process. The clock starts again at 0 and the keyboard buffer is
// emptied.
void useendlessheadless();
// Queues script lines (the syntax of a script file) for the endless backend;
// they play under the usual rules. Throws std::invalid_argument on a bad line.
void testscript(const std::string& lines);
// True when every queued test line has been carried out.
bool testscriptdone();

}  // namespace pc

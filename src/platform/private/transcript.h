// The run's transcript: one line per text drawn, speaker change and exit,
// each stamped with the clock.
#pragma once
#include "platform/private/internal.h"
#include <string>

namespace pc {
// A transcript that cannot be opened or written is reported (outputfailed)
// and the run goes on without it.
bool opentranscript(const std::string& path);
void transcriptline(const std::string& line);  // stamped with the clock
void transcripttext(int x, int y, int size, const char* text);
// The string in double quotes as text lines carry it: " and \ escaped with
// a backslash, a line feed as \n, a tab as \t, any other control byte as \xHH.
std::string transcriptquote(const char* text);
void transcriptclose();
}  // namespace pc

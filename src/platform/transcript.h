// The run's transcript: one line per text drawn, speaker change and exit,
// each stamped with the clock.
#pragma once
#include <string>

namespace pc {
bool opentranscript(const std::string& path);
void transcriptline(const std::string& line);  // stamped with the clock
void transcripttext(int x, int y, int size, const char* text);
// The string in double quotes with " and \ escaped, as text lines carry it.
std::string transcriptquote(const char* text);
void transcriptclose();
}  // namespace pc

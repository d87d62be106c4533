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
// Control bytes as text lines show them, so that a message that quotes a
// script or a file name is one line and cannot work the terminal: a line
// feed as \n, a tab as \t, any other as \xHH; quoted, " and \ are escaped
// with a backslash too.
std::string escapecontrols(const std::string& text, bool quoted = false);
// For messages on standard error: the same, and the C1 controls too
// (U+0080 to U+009F in UTF-8, as \xC2\xHH), which a terminal may act on.
std::string escapemessage(const std::string& text);
// The string in double quotes as text lines carry it: " and \ escaped with
// a backslash, a line feed as \n, a tab as \t, any other control byte as \xHH.
std::string transcriptquote(const char* text);
void transcriptclose();
}  // namespace pc

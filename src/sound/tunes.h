// The tunes and the chime.
#pragma once

extern const char* const titletune[120];
extern const char* const solvedtune[10];

void chime();

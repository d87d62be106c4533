// The title screen at start-up and the exit screen at the end.
#pragma once

// The built-in title texts are intact (checked before start-up and before
// the title screen).
bool titletextsintact();
void titlescreen();
void exitscreen();

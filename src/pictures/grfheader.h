// Reading a GRF file's header and its name checks: what the renderer tests
// before it draws, and what the picture converter tests before it gives the
// game a file of the player's own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pictures/grf.h"

struct grfheaderread {
  grfheadertype fields;  // a byte read past the end of the file is 0xFF, a word -1;
                         // the name checks and reserved bytes are left 0
  int check[4];          // the four name checks; EOF read past the end
  int failures;          // guard words and stamp bytes that fail the format's tests
};

// The header from the file's first bytes; a file shorter than the header
// reads EOF for every byte past its end, as getc does.
grfheaderread readgrfheader(const uint8_t* data, size_t size);

// How many of name checks 2, 3 and 4 fail for a file opened by name, as it
// is or in upper case (whichever fails fewer); all three when name check 1
// was read past the end.
int grfnamefailures(const int check[4], const char* name);

// The data positions the four check bytes stand before, -1 for one the file
// has not: name check 1 gives the first, the format the other three.
void grfcheckpositions(const int check[4], int positions[4]);

// Reading a GRF file's header, its name checks and the check bytes of its
// outline: what the renderer tests as it draws, and what the picture
// converter tests before it gives the game a file of the player's own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "pictures/grf.h"

// A file's bytes as getc and getw read them: EOF past the end.
struct grfbytes {
  const uint8_t* data;
  size_t size, at = 0;
  int byte() { return at < size ? data[at++] : (at++, EOF); }
  int word() {
    int lo = byte(), hi = byte();
    if (lo == EOF || hi == EOF) return EOF;
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
  }
};

struct grfheaderread {
  grfheadertype fields;  // a byte read past the end of the file is 0xFF, a word -1;
                         // the name checks and the bytes between and after them are left 0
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

// The outline's data bytes in order, from the bytes after the header, each
// taken after the check bytes that stand before it (name check 1 gives the
// first one's place, the format the other three's).
class grfoutline {
 public:
  grfoutline(grfbytes& in, const int check[4]);
  int databyte();  // EOF past the end of the file
  int position() const { return position_; }  // of the next data byte
  int failures() const { return failures_; }  // check bytes that did not match
 private:
  grfbytes& in_;
  int checkpos_[4];  // -1 for a check byte the file has not
  int checkvalue_[4];
  int position_ = 0;
  int failures_ = 0;
};

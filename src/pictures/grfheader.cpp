/*
 * Decodes the fixed fields at the start of a picture file and counts, without stopping, what fails
 * the format's tests. readgrfheader returns the name check bytes unjudged; grfnamefailures
 * compares them with a file name, and grfoutline uses them to pick check bytes out of the outline.
 * A grfoutline reads through its caller's grfbytes, so databyte moves that reader on.
 */
#include "pictures/grfheader.h"

#include <algorithm>
#include <cstdio>

#include "pictures/grfrules.h"

namespace {

// How many of name checks 2, 3 and 4 read from the file fail for name.
int failuresfor(const char* name, const int check[4]) {
  uint8_t expected[3];
  // Check 1 is an input to the sums, not itself tested: for "A.GRF" and check 1 of 10, the
  // expected values are 5 + 10 = 15, 65 + 15 = 80 and 46 + 80 = 126.
  grfrules::namechecks(name, static_cast<uint8_t>(check[0]), expected);
  int failures = 0;
  for (int i = 0; i < 3; i++)
    if (check[i + 1] != expected[i]) failures++;
  return failures;
}

}  // namespace

// Kept apart from drawgrf, which may wait on a message (similar.cpp's
// samepixels says why).
[[gnu::noinline]] grfheaderread readgrfheader(const uint8_t* data, size_t size) {
  grfbytes r{data, size};
  grfheaderread header{};
  grfheadertype& h = header.fields;
  h.datalength = static_cast<int16_t>(r.word());
  h.reserved2 = static_cast<uint8_t>(r.byte());
  h.reserved3 = static_cast<uint8_t>(r.byte());
  h.firstx = static_cast<int16_t>(r.word());
  h.starty = static_cast<int16_t>(r.word());
  h.guard1 = static_cast<int16_t>(r.word());
  h.guard2 = static_cast<int16_t>(r.word());
  h.reserved12 = static_cast<uint8_t>(r.byte());
  h.background = static_cast<uint8_t>(r.byte());
  h.guard3 = static_cast<int16_t>(r.word());
  h.guard4 = static_cast<int16_t>(r.word());
  // Guard words 1 and 2 straddle the first threshold, 3 and 4 the second.
  header.failures = !(h.guard1 > grfrules::guardthreshold1) + !(h.guard2 < grfrules::guardthreshold1) +
                    !(h.guard3 > grfrules::guardthreshold2) + !(h.guard4 < grfrules::guardthreshold2);
  h.rightlimit = static_cast<int16_t>(r.word());
  h.bottomlimit = static_cast<int16_t>(r.word());
  for (uint8_t& p : h.palette) p = static_cast<uint8_t>(r.byte());
  h.cgapalette = static_cast<uint8_t>(r.byte());
  h.cgabackground = static_cast<uint8_t>(r.byte());
  for (char& s : h.stamp) {
    int c = r.byte();
    s = static_cast<char>(c);
    // Tested as an int, so EOF (-1) falls below stampfirst and counts as a failure.
    if (c < grfrules::stampfirst || c > grfrules::stamplast) header.failures++;
  }
  // The name checks stand in every other byte.
  for (int i = 0; i < 4; i++) {
    header.check[i] = r.byte();
    r.at++;
  }
  return header;
}

int grfnamefailures(const int check[4], const char* name) {
  if (check[0] == EOF) return 3;
  return std::min(failuresfor(grfrules::checkedname(name).c_str(), check), failuresfor(name, check));
}

grfoutline::grfoutline(grfbytes& in, const int check[4]) : in_(in) {
  const int at[4] = {check[0], grfrules::checkposition2, grfrules::checkposition3, grfrules::checkposition4};
  for (int i = 0; i < 4; i++) {
    // A check 1 of 240 or more, or EOF, becomes -1, which position_ never equals, so no byte is
    // consumed for it.
    checkpos_[i] = at[i] >= 0 && at[i] < grfrules::checkpositionlimit ? at[i] : -1;
    checkvalue_[i] = check[i];
  }
}

int grfoutline::databyte() {
  // Places may coincide: with check 1 at 23, two bytes are consumed before that data byte, check
  // 1's first and then check 2's.
  for (int i = 0; i < 4; i++)
    if (checkpos_[i] == position_ && in_.byte() != checkvalue_[i]) failures_++;
  position_++;
  return in_.byte();
}

// The run-time library's own random generator.
#include <cstdint>

#include "platform/runtime.h"

namespace {
// The portable generator from the C standard's example: the same sequence
// for a seed on every machine, so a seeded run scrambles the same way.
uint32_t randnext = 1;
}  // namespace

void rtl_srand(unsigned seed) { randnext = seed; }

int rtl_rand() {
  randnext = randnext * 1103515245u + 12345u;
  return static_cast<int>((randnext / 65536u) % 32768u);
}

// Look-alike squares: squares that show exactly the same pixels share a
// piece number, so that either may stand at the other's home.
#pragma once
#include <cstdint>

void findsimilar();
uint8_t squaresalike(int16_t c1, int16_t r1, int16_t c2, int16_t r2);

// The screen dump to a 9-pin dot-matrix printer.
#pragma once
#include <cstdint>

uint16_t printscreen(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t port);

// The status line, and the test for a solved picture that ends a puzzle.
#pragma once
#include <cstdint>

void showstatus();
uint8_t checksolved();

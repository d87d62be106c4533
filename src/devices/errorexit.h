// The fatal errors of the game: its message on standard output, then the end.
#pragma once
#include <cstdint>

// 0 graphics, 1 memory, 2 a picture file, 3 a GRF picture's contents.
extern const char* const errormessages[4];

[[noreturn]] void errorexit(uint8_t index);

// The pop-up menu, the one dialog of the game.
#pragma once
#include <cstdint>

// Returns the chosen row, or 255 for a cancel or when no memory was to be had.
uint8_t popupmenu(const char* const* items, int8_t* selection, int16_t count,
                  int16_t colour, int16_t fillcolour, uint8_t usemouse);

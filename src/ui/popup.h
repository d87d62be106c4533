// The pop-up menu, the one dialog of the game.
#pragma once
#include <cstddef>
#include <cstdint>

// What popupmenu returns for a cancel (Esc, the right button) or when no
// memory was to be had: the -1 of the days when results were bytes, so 255
// and not a negative number; every caller compares with it.
constexpr uint8_t menucancelled = 255;

// Returns the chosen row, or menucancelled.
uint8_t popupmenu(const char* const* items, int8_t* selection, int16_t count,
                  int16_t colour, int16_t fillcolour, uint8_t usemouse);

// Where the menu takes its two work buffers from (malloc; tests put a heap
// that runs dry here). What it returns is given back with free.
extern void* (*menumalloc)(size_t size);

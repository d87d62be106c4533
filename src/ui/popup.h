// The pop-up menu, the one dialog of the game.
#pragma once
#include <cstddef>
#include <cstdint>

// Returns the chosen row, or 255 for a cancel or when no memory was to be had.
uint8_t popupmenu(const char* const* items, int8_t* selection, int16_t count,
                  int16_t colour, int16_t fillcolour, uint8_t usemouse);

// Where the menu takes its two work buffers from (malloc; tests put a heap
// that runs dry here). What it returns is given back with free.
extern void* (*menumalloc)(size_t size);

// The levels of the game, one row each: everything that differs between
// them. The board, the LEVEL menu, the look-alike search, the view and
// grfmake's check all read this table, so a new level is one more row.
#pragma once
#include <cstdint>

struct leveltype {
  const char* name;  // as the LEVEL menu and grfmake show it
  int16_t grid;      // columns, and as many rows (at most 10, the square table's size)
  bool mergegrf;     // look-alike squares of GRF pictures share one piece number
  bool freeviews;    // views of the solved picture are not counted
};

// The rows in force: the game's own, or a test's.
struct leveltable {
  const leveltype* rows;
  uint8_t count;
  const leveltype& operator[](uint8_t level) const { return rows[level]; }
};

extern leveltable levels;

// The game's own table, which levels holds unless a test changes it.
extern const leveltable gamelevels;

// The level every run starts on (NOVICE).
constexpr uint8_t startinglevel = 1;

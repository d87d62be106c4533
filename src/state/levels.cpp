// The levels of the game: 3x3 up to 9x9. Only MASTER's squares are small
// enough for plain areas of a GRF picture to fill whole squares often, so
// only there are its look-alikes searched; KID'S lets the player look at the
// solved picture as often as wanted.
#include "state/levels.h"

namespace {

constexpr leveltype rows[] = {
    {"KID'S", 3, false, true},
    {"NOVICE", 4, false, false},
    {"MEDIUM", 6, false, false},
    {"EXPERT", 8, false, false},
    {"MASTER", 9, true, false},
};

constexpr uint8_t count = sizeof rows / sizeof rows[0];
static_assert(count > 0, "a game has at least one level");

constexpr bool gridsfit() {
  for (const leveltype& l : rows)
    if (l.grid < 1 || l.grid > 10) return false;
  return true;
}
static_assert(gridsfit(), "every grid fits the square table, 10 x 10");

}  // namespace

const leveltable gamelevels = {rows, count};
leveltable levels = {rows, count};

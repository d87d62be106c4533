// The game's one record of flags, counters and the current picture. Zero at
// load; the start-up of gamemain gives the fields their starting values.
#include "state/gamestate.h"

gamestatetype gamestate;

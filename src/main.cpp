// Entry point: the platform's options, the backend, then the game.
#include "game/gamestate.h"

int main(int argc, char** argv) { return gamemain(argc, argv); }

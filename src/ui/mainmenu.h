// The main menu and the settings commands.
#pragma once
#include <cstdint>

// The rows of the main menu.
enum mainrows { START, IMAGES, PCX, LEVEL, HELP, SOUND, MOUSE, PRINT, QUIT, mainrowcount };

// Returns when the player starts, closes the menu or answers the quit question.
void mainmenu();

// The rows the menus open on, kept for the whole run. The help page and the
// quit question share one.
extern int8_t mainselection;       // 0 START at start
extern int8_t levelselection;      // startinglevel at start
extern int8_t soundselection;      // 0 SOUND at start
extern int8_t inputselection;      // set from mouseinuse before each opening
extern int8_t printselection;      // 0 LPT1 at start
extern int8_t helpquitselection;   // 0 on each opening of the main menu

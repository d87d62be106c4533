// The main menu and the settings commands.
#pragma once

void mainmenu();

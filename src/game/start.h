// The start of a puzzle: the prompt, the grid, the solved board on page 1
// and the scramble.
#pragma once

bool startpuzzle();  // false when the player cancels at the prompt
// The square table filled for the grid, and the grid lines laid over the picture.
void laygrid();

// Play: one input step, the selection and exchange of squares, and the
// blinking frame of the keyboard cursor.
#pragma once
#include <cstdint>

uint8_t playinput();  // 1 when the step selected a square
void selectsquare();
void blinkcursor();

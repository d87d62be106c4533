// Play: one input step, the selection and exchange of squares, and the
// blinking frame of the keyboard cursor.
#pragma once
#include <cstdint>

uint8_t playinput();  // 1 when the step selected a square
void selectsquare();
void blinkcursor();
// The mouse buttons (bit 0 left, 1 right, 2 middle) still held down from the
// press that started the puzzle: their releases end that press, not a step of play.
void holdfromstart(uint16_t buttons);

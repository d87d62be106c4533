// Texts on the graphics screen: the message line and formatted text.
#pragma once
#include <cstdint>

constexpr const char* titleline = " PC    TILVEN   2.1";

void putmessage(const char* text, uint8_t wait, uint8_t usemouse, uint16_t pause);
int16_t printxy(int16_t justify, const int16_t* x, int16_t* y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

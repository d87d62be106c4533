// The key words the game compares whole, as bioskey returns them: the BIOS
// scan code in the high byte, the character in the low one.
#pragma once
#include <cstdint>

constexpr uint16_t keyesc = 0x011B, keyenter = 0x1C0D, keyspace = 0x3920;
constexpr uint16_t keyup = 0x4800, keydown = 0x5000, keyleft = 0x4B00, keyright = 0x4D00;
constexpr uint16_t keyhome = 0x4700, keypgup = 0x4900, keyend = 0x4F00, keypgdn = 0x5100;
constexpr uint16_t keybigv = 0x2F56, keysmallv = 0x2F76;

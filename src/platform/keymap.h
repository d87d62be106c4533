// The one table of the US keyboard as the PC BIOS reports it: which key word
// a key gives with Shift, Ctrl, Alt, Caps Lock and Num Lock, the names that
// scripts use for keys, and the word of a typed character.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

enum keymodifier : unsigned {
  kmshift = 1, kmctrl = 2, kmalt = 4, kmcaps = 8, kmnum = 16
};

// The BIOS key word for a physical key (an SDL scan code, which names keys by
// their place on a US keyboard) with the modifiers in force; 0 when the BIOS
// gives nothing for that combination.
uint16_t keyword(int sdlscancode, unsigned modifiers);
// The word of a script key name: esc, enter, space, tab, backspace, up, down,
// left, right, home, end, pgup, pgdn, ins, del, f1..f10 (any case).
bool keynameword(const std::string& name, uint16_t& word);
// The word that typing one printable character gives (with Shift where the
// character needs it): 'v' 0x2F76, 'V' 0x2F56, '7' 0x0837.
bool charword(char c, uint16_t& word);

}  // namespace pc

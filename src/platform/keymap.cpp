// The US keyboard of a PC, key by key, as the BIOS keyboard service (command
// 0, the one the program uses) reports it. Combinations that only the later
// "enhanced" service knows (Alt+arrows, F11, Ctrl+Up, ...) give nothing here,
// as they did to a program of that time.
#include "platform/keymap.h"

#include <SDL_scancode.h>

#include <cctype>

namespace pc {

namespace {

// The flags combine with |. charword tests only keypad, so a row marked pad must carry keypad as
// well. The grey minus, plus, star, slash and Enter carry keypad alone, as Num Lock does not
// change them.
enum rowflags : unsigned {
  letter = 1,  // Caps Lock swaps the plain and shifted word
  pad = 2,     // Num Lock swaps them; never a typed character's source
  keypad = 4,  // on the keypad: never a typed character's source
};

// Each of the four words has the scan code in the high byte and the character in the low byte. A
// low byte of 0 marks an extended key, and a whole word of 0 means that the combination gives
// nothing.
struct KeyRow {
  SDL_Scancode sdl;
  const char* name;  // script name, or nullptr
  uint16_t plain, shift, ctrl, alt;
  unsigned flags;
};

// Builds a letter's row by ASCII arithmetic, so lower must be 'a' to 'z': 32 less is the capital,
// 96 less is the control code 1 to 26. For 'v' (0x76) with scan 0x2F the words are 0x2F76, 0x2F56,
// 0x2F16 and, for Alt, 0x2F00 with no character.
constexpr KeyRow L(SDL_Scancode sdl, uint8_t scan, char lower) {
  return {sdl,
          nullptr,
          static_cast<uint16_t>(scan << 8 | lower),
          static_cast<uint16_t>(scan << 8 | (lower - 32)),
          static_cast<uint16_t>(scan << 8 | (lower - 96)),
          static_cast<uint16_t>(scan << 8),
          letter};
}

// n counts from 0, so F10 passes 9 and gets 0x4400, 0x5D00, 0x6700 and 0x7100. It must stay below
// 10: the Shift, Ctrl and Alt ranges follow each other directly, and n = 10 would give a shifted
// word of 0x5E00, which is Ctrl+F1.
constexpr KeyRow F(SDL_Scancode sdl, const char* name, int n) {
  return {sdl,
          name,
          static_cast<uint16_t>((0x3B + n) << 8),
          static_cast<uint16_t>((0x54 + n) << 8),
          static_cast<uint16_t>((0x5E + n) << 8),
          static_cast<uint16_t>((0x68 + n) << 8),
          0};
}

// Each scan code has one row, since keyword stops at the first match. Different keys may share
// words: Up and keypad 8 both give 0x4800, and a program cannot tell them apart. The keypad rows
// have no script name, so a name leads to the main key.
const KeyRow keytable[] = {
    // Keys that have a name in scripts.
    {SDL_SCANCODE_ESCAPE, "esc", 0x011B, 0x011B, 0x011B, 0, 0},
    {SDL_SCANCODE_RETURN, "enter", 0x1C0D, 0x1C0D, 0x1C0A, 0, 0},
    {SDL_SCANCODE_SPACE, "space", 0x3920, 0x3920, 0x3920, 0x3920, 0},
    {SDL_SCANCODE_TAB, "tab", 0x0F09, 0x0F00, 0, 0, 0},
    {SDL_SCANCODE_BACKSPACE, "backspace", 0x0E08, 0x0E08, 0x0E7F, 0, 0},
    {SDL_SCANCODE_UP, "up", 0x4800, 0x4800, 0, 0, 0},
    {SDL_SCANCODE_DOWN, "down", 0x5000, 0x5000, 0, 0, 0},
    {SDL_SCANCODE_LEFT, "left", 0x4B00, 0x4B00, 0x7300, 0, 0},
    {SDL_SCANCODE_RIGHT, "right", 0x4D00, 0x4D00, 0x7400, 0, 0},
    {SDL_SCANCODE_HOME, "home", 0x4700, 0x4700, 0x7700, 0, 0},
    {SDL_SCANCODE_END, "end", 0x4F00, 0x4F00, 0x7500, 0, 0},
    {SDL_SCANCODE_PAGEUP, "pgup", 0x4900, 0x4900, 0x8400, 0, 0},
    {SDL_SCANCODE_PAGEDOWN, "pgdn", 0x5100, 0x5100, 0x7600, 0, 0},
    {SDL_SCANCODE_INSERT, "ins", 0x5200, 0x5200, 0, 0, 0},
    {SDL_SCANCODE_DELETE, "del", 0x5300, 0x5300, 0, 0, 0},
    F(SDL_SCANCODE_F1, "f1", 0), F(SDL_SCANCODE_F2, "f2", 1), F(SDL_SCANCODE_F3, "f3", 2),
    F(SDL_SCANCODE_F4, "f4", 3), F(SDL_SCANCODE_F5, "f5", 4), F(SDL_SCANCODE_F6, "f6", 5),
    F(SDL_SCANCODE_F7, "f7", 6), F(SDL_SCANCODE_F8, "f8", 7), F(SDL_SCANCODE_F9, "f9", 8),
    F(SDL_SCANCODE_F10, "f10", 9),
    // The digit row.
    {SDL_SCANCODE_1, nullptr, 0x0231, 0x0221, 0, 0x7800, 0},
    {SDL_SCANCODE_2, nullptr, 0x0332, 0x0340, 0x0300, 0x7900, 0},
    {SDL_SCANCODE_3, nullptr, 0x0433, 0x0423, 0, 0x7A00, 0},
    {SDL_SCANCODE_4, nullptr, 0x0534, 0x0524, 0, 0x7B00, 0},
    {SDL_SCANCODE_5, nullptr, 0x0635, 0x0625, 0, 0x7C00, 0},
    {SDL_SCANCODE_6, nullptr, 0x0736, 0x075E, 0x071E, 0x7D00, 0},
    {SDL_SCANCODE_7, nullptr, 0x0837, 0x0826, 0, 0x7E00, 0},
    {SDL_SCANCODE_8, nullptr, 0x0938, 0x092A, 0, 0x7F00, 0},
    {SDL_SCANCODE_9, nullptr, 0x0A39, 0x0A28, 0, 0x8000, 0},
    {SDL_SCANCODE_0, nullptr, 0x0B30, 0x0B29, 0, 0x8100, 0},
    {SDL_SCANCODE_MINUS, nullptr, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200, 0},
    {SDL_SCANCODE_EQUALS, nullptr, 0x0D3D, 0x0D2B, 0, 0x8300, 0},
    // Letters.
    L(SDL_SCANCODE_Q, 0x10, 'q'), L(SDL_SCANCODE_W, 0x11, 'w'), L(SDL_SCANCODE_E, 0x12, 'e'),
    L(SDL_SCANCODE_R, 0x13, 'r'), L(SDL_SCANCODE_T, 0x14, 't'), L(SDL_SCANCODE_Y, 0x15, 'y'),
    L(SDL_SCANCODE_U, 0x16, 'u'), L(SDL_SCANCODE_I, 0x17, 'i'), L(SDL_SCANCODE_O, 0x18, 'o'),
    L(SDL_SCANCODE_P, 0x19, 'p'), L(SDL_SCANCODE_A, 0x1E, 'a'), L(SDL_SCANCODE_S, 0x1F, 's'),
    L(SDL_SCANCODE_D, 0x20, 'd'), L(SDL_SCANCODE_F, 0x21, 'f'), L(SDL_SCANCODE_G, 0x22, 'g'),
    L(SDL_SCANCODE_H, 0x23, 'h'), L(SDL_SCANCODE_J, 0x24, 'j'), L(SDL_SCANCODE_K, 0x25, 'k'),
    L(SDL_SCANCODE_L, 0x26, 'l'), L(SDL_SCANCODE_Z, 0x2C, 'z'), L(SDL_SCANCODE_X, 0x2D, 'x'),
    L(SDL_SCANCODE_C, 0x2E, 'c'), L(SDL_SCANCODE_V, 0x2F, 'v'), L(SDL_SCANCODE_B, 0x30, 'b'),
    L(SDL_SCANCODE_N, 0x31, 'n'), L(SDL_SCANCODE_M, 0x32, 'm'),
    // Punctuation.
    {SDL_SCANCODE_LEFTBRACKET, nullptr, 0x1A5B, 0x1A7B, 0x1A1B, 0, 0},
    {SDL_SCANCODE_RIGHTBRACKET, nullptr, 0x1B5D, 0x1B7D, 0x1B1D, 0, 0},
    {SDL_SCANCODE_SEMICOLON, nullptr, 0x273B, 0x273A, 0, 0, 0},
    {SDL_SCANCODE_APOSTROPHE, nullptr, 0x2827, 0x2822, 0, 0, 0},
    {SDL_SCANCODE_GRAVE, nullptr, 0x2960, 0x297E, 0, 0, 0},
    {SDL_SCANCODE_BACKSLASH, nullptr, 0x2B5C, 0x2B7C, 0x2B1C, 0, 0},
    {SDL_SCANCODE_COMMA, nullptr, 0x332C, 0x333C, 0, 0, 0},
    {SDL_SCANCODE_PERIOD, nullptr, 0x342E, 0x343E, 0, 0, 0},
    {SDL_SCANCODE_SLASH, nullptr, 0x352F, 0x353F, 0, 0, 0},
    // The keypad: cursor keys, or digits with Num Lock (Shift turns it round).
    {SDL_SCANCODE_KP_7, nullptr, 0x4700, 0x4737, 0x7700, 0, pad | keypad},
    {SDL_SCANCODE_KP_8, nullptr, 0x4800, 0x4838, 0, 0, pad | keypad},
    {SDL_SCANCODE_KP_9, nullptr, 0x4900, 0x4939, 0x8400, 0, pad | keypad},
    {SDL_SCANCODE_KP_4, nullptr, 0x4B00, 0x4B34, 0x7300, 0, pad | keypad},
    {SDL_SCANCODE_KP_5, nullptr, 0, 0x4C35, 0, 0, pad | keypad},
    {SDL_SCANCODE_KP_6, nullptr, 0x4D00, 0x4D36, 0x7400, 0, pad | keypad},
    {SDL_SCANCODE_KP_1, nullptr, 0x4F00, 0x4F31, 0x7500, 0, pad | keypad},
    {SDL_SCANCODE_KP_2, nullptr, 0x5000, 0x5032, 0, 0, pad | keypad},
    {SDL_SCANCODE_KP_3, nullptr, 0x5100, 0x5133, 0x7600, 0, pad | keypad},
    {SDL_SCANCODE_KP_0, nullptr, 0x5200, 0x5230, 0, 0, pad | keypad},
    {SDL_SCANCODE_KP_PERIOD, nullptr, 0x5300, 0x532E, 0, 0, pad | keypad},
    {SDL_SCANCODE_KP_MINUS, nullptr, 0x4A2D, 0x4A2D, 0, 0, keypad},
    {SDL_SCANCODE_KP_PLUS, nullptr, 0x4E2B, 0x4E2B, 0, 0, keypad},
    {SDL_SCANCODE_KP_MULTIPLY, nullptr, 0x372A, 0x372A, 0, 0, keypad},
    // The old service reports the grey / and Enter as their main-block twins.
    {SDL_SCANCODE_KP_DIVIDE, nullptr, 0x352F, 0x352F, 0, 0, keypad},
    {SDL_SCANCODE_KP_ENTER, nullptr, 0x1C0D, 0x1C0D, 0x1C0A, 0, keypad},
};

}  // namespace

// Picks one of the row's four words; the modifiers are never merged into a word.
uint16_t keyword(int sdlscancode, unsigned modifiers) {
  for (const KeyRow& row : keytable) {
    if (row.sdl != sdlscancode) continue;
    // Alt wins over Ctrl, and both win over Shift and the locks: Ctrl+Alt+Q gives 0x1000. A 0 in
    // the chosen column is returned as it is, with no fall back to the plain word.
    if (modifiers & kmalt) return row.alt;
    if (modifiers & kmctrl) return row.ctrl;
    bool shifted = (modifiers & kmshift) != 0;
    // A lock turns Shift round instead of adding to it: Caps Lock with Shift and A gives the plain
    // 0x1E61. The digit row lacks the letter flag, so 1 under Caps Lock stays 0x0231.
    if ((row.flags & letter) && (modifiers & kmcaps)) shifted = !shifted;
    // Keypad 7 gives 0x4737 with Num Lock and 0x4700 with Num Lock and Shift. Keypad 5 has no
    // plain word, so without either it gives 0.
    if ((row.flags & pad) && (modifiers & kmnum)) shifted = !shifted;
    return shifted ? row.shift : row.plain;
  }
  // A key outside the table gives the same 0 as a combination that has no word.
  return 0;
}

// Gives the plain word only, so a name cannot ask for a shifted key. When the name is not found,
// word is left as it was.
bool keynameword(const std::string& name, uint16_t& word) {
  std::string lower;
  // tolower is undefined for negative values other than EOF, and a char above 0x7F may be
  // negative; hence the cast.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Rows without a name are passed over before the comparison, because a string must not be
  // compared with a null pointer.
  for (const KeyRow& row : keytable)
    if (row.name && lower == row.name) {
      word = row.plain;
      return true;
    }
  return false;
}

// Searches the table backwards, from the low byte of a word to the whole word. On false, word is
// left as it was.
bool charword(char c, uint16_t& word) {
  // Control characters are refused although some rows hold them; Tab and Enter are reached by
  // name. Without this test, character 0 would match the empty low byte of Shift+Tab, 0x0F00.
  if (c < 0x20 || c > 0x7E) return false;
  for (const KeyRow& row : keytable) {
    // Keeps the answer independent of the row order: '*' is always Shift+8, 0x092A, and not the
    // keypad's 0x372A.
    if (row.flags & keypad) continue;
    // The plain word is tried before the shifted one. '?' fails against 0x352F and then matches
    // the shifted 0x353F.
    if ((row.plain & 0xFF) == static_cast<unsigned char>(c)) {
      word = row.plain;
      return true;
    }
    if ((row.shift & 0xFF) == static_cast<unsigned char>(c)) {
      word = row.shift;
      return true;
    }
  }
  // The main keys cover all of 0x20 to 0x7E, so this is reached only if a row is taken out or
  // changed.
  return false;
}

}  // namespace pc

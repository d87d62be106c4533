// The US keyboard of a PC, key by key, as the BIOS keyboard service (command
// 0, the one the program uses) reports it. Combinations that only the later
// "enhanced" service knows (Alt+arrows, F11, Ctrl+Up, ...) give nothing here,
// as they did to a program of that time.
#include "host/keymap.h"

#include <cctype>

namespace pc {

namespace {

// One constant table holds a row per key with its four possible words, and three linear searches
// read it. keyword goes from a physical key and its modifiers to a word, keynameword from a script
// name, and charword from a typed character. Two small builders fill in the rows that follow a
// pattern, and the flags tell the searches how the lock keys act and which rows a character may
// not come from. The searches change no shared state, so they may be called in any order.
enum rowflags : unsigned {
  letter = 1,  // Caps Lock swaps the plain and shifted word
  pad = 2,     // Num Lock swaps them; never a typed character's source
  keypad = 4,  // on the keypad: never a typed character's source
};

// A word has the scan code in its high byte and the character in its low byte. A low byte of 0 is
// a key without a character, as in Ctrl+2's 0x0300, while a whole word of 0 means the combination
// gives nothing.
struct KeyRow {
  usbkey usage;
  const char* name;  // script name, or nullptr
  uint16_t plain, shift, ctrl, alt;
  unsigned flags;
};

// Needs a lower-case ASCII letter, since the fixed offsets 32 and 96 lead from it to the capital
// and the control character. For 'a' with scan 0x1E the words are 0x1E61, 0x1E41, 0x1E01 and, with
// Alt, 0x1E00.
constexpr KeyRow L(usbkey usage, uint8_t scan, char lower) {
  return {usage,
          nullptr,
          static_cast<uint16_t>(scan << 8 | lower),
          static_cast<uint16_t>(scan << 8 | (lower - 32)),
          static_cast<uint16_t>(scan << 8 | (lower - 96)),
          static_cast<uint16_t>(scan << 8),
          letter};
}

// Here n counts from 0 and must stay below 10, because the ranges adjoin: a shifted n of 10 would
// give 0x5E00, which is Ctrl+F1. For F10, n is 9 and the words are 0x4400, 0x5D00, 0x6700 and
// 0x7100.
constexpr KeyRow F(usbkey usage, const char* name, int n) {
  return {usage,
          name,
          static_cast<uint16_t>((0x3B + n) << 8),
          static_cast<uint16_t>((0x54 + n) << 8),
          static_cast<uint16_t>((0x5E + n) << 8),
          static_cast<uint16_t>((0x68 + n) << 8),
          0};
}

const KeyRow keytable[] = {
    // Keys that have a name in scripts.
    {usb_escape, "esc", 0x011B, 0x011B, 0x011B, 0, 0},
    {usb_return, "enter", 0x1C0D, 0x1C0D, 0x1C0A, 0, 0},
    {usb_space, "space", 0x3920, 0x3920, 0x3920, 0x3920, 0},
    {usb_tab, "tab", 0x0F09, 0x0F00, 0, 0, 0},
    {usb_backspace, "backspace", 0x0E08, 0x0E08, 0x0E7F, 0, 0},
    {usb_up, "up", 0x4800, 0x4800, 0, 0, 0},
    {usb_down, "down", 0x5000, 0x5000, 0, 0, 0},
    {usb_left, "left", 0x4B00, 0x4B00, 0x7300, 0, 0},
    {usb_right, "right", 0x4D00, 0x4D00, 0x7400, 0, 0},
    {usb_home, "home", 0x4700, 0x4700, 0x7700, 0, 0},
    {usb_end, "end", 0x4F00, 0x4F00, 0x7500, 0, 0},
    {usb_pageup, "pgup", 0x4900, 0x4900, 0x8400, 0, 0},
    {usb_pagedown, "pgdn", 0x5100, 0x5100, 0x7600, 0, 0},
    {usb_insert, "ins", 0x5200, 0x5200, 0, 0, 0},
    {usb_delete, "del", 0x5300, 0x5300, 0, 0, 0},
    F(usb_f1, "f1", 0), F(usb_f2, "f2", 1), F(usb_f3, "f3", 2),
    F(usb_f4, "f4", 3), F(usb_f5, "f5", 4), F(usb_f6, "f6", 5),
    F(usb_f7, "f7", 6), F(usb_f8, "f8", 7), F(usb_f9, "f9", 8),
    F(usb_f10, "f10", 9),
    // The digit row.
    {usb_1, nullptr, 0x0231, 0x0221, 0, 0x7800, 0},
    {usb_2, nullptr, 0x0332, 0x0340, 0x0300, 0x7900, 0},
    {usb_3, nullptr, 0x0433, 0x0423, 0, 0x7A00, 0},
    {usb_4, nullptr, 0x0534, 0x0524, 0, 0x7B00, 0},
    {usb_5, nullptr, 0x0635, 0x0625, 0, 0x7C00, 0},
    {usb_6, nullptr, 0x0736, 0x075E, 0x071E, 0x7D00, 0},
    {usb_7, nullptr, 0x0837, 0x0826, 0, 0x7E00, 0},
    {usb_8, nullptr, 0x0938, 0x092A, 0, 0x7F00, 0},
    {usb_9, nullptr, 0x0A39, 0x0A28, 0, 0x8000, 0},
    {usb_0, nullptr, 0x0B30, 0x0B29, 0, 0x8100, 0},
    {usb_minus, nullptr, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200, 0},
    {usb_equals, nullptr, 0x0D3D, 0x0D2B, 0, 0x8300, 0},
    // Letters.
    L(usb_q, 0x10, 'q'), L(usb_w, 0x11, 'w'), L(usb_e, 0x12, 'e'),
    L(usb_r, 0x13, 'r'), L(usb_t, 0x14, 't'), L(usb_y, 0x15, 'y'),
    L(usb_u, 0x16, 'u'), L(usb_i, 0x17, 'i'), L(usb_o, 0x18, 'o'),
    L(usb_p, 0x19, 'p'), L(usb_a, 0x1E, 'a'), L(usb_s, 0x1F, 's'),
    L(usb_d, 0x20, 'd'), L(usb_f, 0x21, 'f'), L(usb_g, 0x22, 'g'),
    L(usb_h, 0x23, 'h'), L(usb_j, 0x24, 'j'), L(usb_k, 0x25, 'k'),
    L(usb_l, 0x26, 'l'), L(usb_z, 0x2C, 'z'), L(usb_x, 0x2D, 'x'),
    L(usb_c, 0x2E, 'c'), L(usb_v, 0x2F, 'v'), L(usb_b, 0x30, 'b'),
    L(usb_n, 0x31, 'n'), L(usb_m, 0x32, 'm'),
    // Punctuation.
    {usb_leftbracket, nullptr, 0x1A5B, 0x1A7B, 0x1A1B, 0, 0},
    {usb_rightbracket, nullptr, 0x1B5D, 0x1B7D, 0x1B1D, 0, 0},
    {usb_semicolon, nullptr, 0x273B, 0x273A, 0, 0, 0},
    {usb_apostrophe, nullptr, 0x2827, 0x2822, 0, 0, 0},
    {usb_grave, nullptr, 0x2960, 0x297E, 0, 0, 0},
    {usb_backslash, nullptr, 0x2B5C, 0x2B7C, 0x2B1C, 0, 0},
    {usb_comma, nullptr, 0x332C, 0x333C, 0, 0, 0},
    {usb_period, nullptr, 0x342E, 0x343E, 0, 0, 0},
    {usb_slash, nullptr, 0x352F, 0x353F, 0, 0, 0},
    // The keypad: cursor keys, or digits with Num Lock (Shift turns it round).
    {usb_kp_7, nullptr, 0x4700, 0x4737, 0x7700, 0, pad | keypad},
    {usb_kp_8, nullptr, 0x4800, 0x4838, 0, 0, pad | keypad},
    {usb_kp_9, nullptr, 0x4900, 0x4939, 0x8400, 0, pad | keypad},
    {usb_kp_4, nullptr, 0x4B00, 0x4B34, 0x7300, 0, pad | keypad},
    {usb_kp_5, nullptr, 0, 0x4C35, 0, 0, pad | keypad},
    {usb_kp_6, nullptr, 0x4D00, 0x4D36, 0x7400, 0, pad | keypad},
    {usb_kp_1, nullptr, 0x4F00, 0x4F31, 0x7500, 0, pad | keypad},
    {usb_kp_2, nullptr, 0x5000, 0x5032, 0, 0, pad | keypad},
    {usb_kp_3, nullptr, 0x5100, 0x5133, 0x7600, 0, pad | keypad},
    {usb_kp_0, nullptr, 0x5200, 0x5230, 0, 0, pad | keypad},
    {usb_kp_period, nullptr, 0x5300, 0x532E, 0, 0, pad | keypad},
    {usb_kp_minus, nullptr, 0x4A2D, 0x4A2D, 0, 0, keypad},
    {usb_kp_plus, nullptr, 0x4E2B, 0x4E2B, 0, 0, keypad},
    {usb_kp_multiply, nullptr, 0x372A, 0x372A, 0, 0, keypad},
    // The old service reports the grey / and Enter as their main-block twins.
    {usb_kp_divide, nullptr, 0x352F, 0x352F, 0, 0, keypad},
    {usb_kp_enter, nullptr, 0x1C0D, 0x1C0D, 0x1C0A, 0, keypad},
};

}  // namespace

// Alt wins over Ctrl, and Ctrl over Shift; the lock keys count only when neither Alt nor Ctrl is
// held. A key outside the table gives 0, just like a combination without a word.
uint16_t keyword(int usbusage, unsigned modifiers) {
  for (const KeyRow& row : keytable) {
    if (row.usage != usbusage) continue;
    if (modifiers & kmalt) return row.alt;
    if (modifiers & kmctrl) return row.ctrl;
    bool shifted = (modifiers & kmshift) != 0;
    // The lock inverts Shift rather than setting it, so Caps Lock with Shift held gives 'a' again,
    // 0x1E61.
    if ((row.flags & letter) && (modifiers & kmcaps)) shifted = !shifted;
    if ((row.flags & pad) && (modifiers & kmnum)) shifted = !shifted;
    return shifted ? row.shift : row.plain;
  }
  return 0;
}

// On an unknown name word is left untouched, so callers must look at the result first.
bool keynameword(const std::string& name, uint16_t& word) {
  std::string lower;
  // The cast matters: tolower is undefined for negative values other than EOF, which a plain char
  // may hold.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const KeyRow& row : keytable)
    if (row.name && lower == row.name) {
      word = row.plain;
      return true;
    }
  return false;
}

bool charword(char c, uint16_t& word) {
  // Without this check a zero character would match the empty low byte of Shift+Tab, 0x0F00, and
  // control characters would match keys such as Esc.
  if (c < 0x20 || c > 0x7E) return false;
  for (const KeyRow& row : keytable) {
    // Keeps the answer independent of row order: '7' is 0x0837 from the digit row, not the
    // keypad's 0x4737.
    if (row.flags & keypad) continue;
    if ((row.plain & 0xFF) == static_cast<unsigned char>(c)) {
      word = row.plain;
      return true;
    }
    if ((row.shift & 0xFF) == static_cast<unsigned char>(c)) {
      word = row.shift;
      return true;
    }
  }
  return false;
}

}  // namespace pc

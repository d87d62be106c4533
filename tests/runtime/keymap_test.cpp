// Real keys into BIOS key words: the US layout with its Shift, Caps Lock,
// Num Lock, Ctrl and Alt rules.
#include <gtest/gtest.h>

#include "host/keymap.h"

namespace {

using namespace pc;

// A row pairs a key and its modifier bits with the word keyword must return for them. The high
// byte of the word is the scan code and the low byte the character, so 0x1E61 is 'a' (0x61) on key
// 0x1E. A word of 0 means the combination gives no key at all.
struct keycase {
  usbkey key;
  unsigned mods;
  uint16_t word;
};

class KeyTranslation : public ::testing::TestWithParam<keycase> {};

// The whole word is compared, so the right character with the wrong scan code still fails. In the
// failure message std::hex comes after the modifiers: scancode and mods print in decimal, the word
// received in hex.
TEST_P(KeyTranslation, GivesTheBiosWord) {
  const keycase& c = GetParam();
  EXPECT_EQ(keyword(c.key, c.mods), c.word)
      << "scancode " << c.key << " mods " << c.mods << std::hex << " got 0x" << keyword(c.key, c.mods);
}

// Shift and Caps Lock cancel each other, so A with both is 0x1E61 again. Ctrl gives the letter's
// place in the alphabet, with or without Shift: Z is 26, 0x1A. Alt empties the character byte and
// wins over Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Letters, KeyTranslation,
    ::testing::Values(keycase{usb_a, 0, 0x1E61}, keycase{usb_a, kmshift, 0x1E41},
                      keycase{usb_a, kmcaps, 0x1E41},
                      keycase{usb_a, kmcaps | kmshift, 0x1E61},
                      keycase{usb_a, kmctrl, 0x1E01}, keycase{usb_a, kmalt, 0x1E00},
                      keycase{usb_a, kmalt | kmctrl, 0x1E00},
                      keycase{usb_v, 0, 0x2F76}, keycase{usb_v, kmshift, 0x2F56},
                      keycase{usb_z, kmctrl | kmshift, 0x2C1A},
                      keycase{usb_q, kmnum, 0x1071}, keycase{usb_m, kmalt, 0x3200}));

// Caps Lock leaves digits alone. Alt changes the scan code too, running from 0x78 for 1 to 0x81
// for 0. Ctrl works on some keys only: 2 gives 0x0300, a real word with a zero character, while 3
// gives none.
INSTANTIATE_TEST_SUITE_P(
    DigitsAndPunctuation, KeyTranslation,
    ::testing::Values(keycase{usb_7, 0, 0x0837}, keycase{usb_7, kmshift, 0x0826},
                      keycase{usb_7, kmcaps, 0x0837}, keycase{usb_1, kmalt, 0x7800},
                      keycase{usb_0, kmalt, 0x8100}, keycase{usb_2, kmctrl, 0x0300},
                      keycase{usb_6, kmctrl, 0x071E}, keycase{usb_3, kmctrl, 0},
                      keycase{usb_minus, kmshift, 0x0C5F},
                      keycase{usb_equals, kmshift, 0x0D2B},
                      keycase{usb_semicolon, kmshift, 0x273A},
                      keycase{usb_apostrophe, kmshift, 0x2822},
                      keycase{usb_slash, 0, 0x352F}, keycase{usb_grave, kmshift, 0x297E},
                      keycase{usb_leftbracket, kmctrl, 0x1A1B},
                      keycase{usb_backslash, kmshift, 0x2B7C}));

// Function keys carry no character; a modifier moves them to another run of scan codes instead, as
// F1 goes from 0x3B to 0x54 with Shift.
INSTANTIATE_TEST_SUITE_P(
    Specials, KeyTranslation,
    ::testing::Values(keycase{usb_escape, 0, 0x011B}, keycase{usb_return, 0, 0x1C0D},
                      keycase{usb_return, kmctrl, 0x1C0A},
                      keycase{usb_space, 0, 0x3920}, keycase{usb_space, kmalt, 0x3920},
                      keycase{usb_backspace, 0, 0x0E08}, keycase{usb_tab, 0, 0x0F09},
                      keycase{usb_tab, kmshift, 0x0F00}, keycase{usb_f1, 0, 0x3B00},
                      keycase{usb_f10, 0, 0x4400}, keycase{usb_f1, kmshift, 0x5400},
                      keycase{usb_f10, kmctrl, 0x6700}, keycase{usb_f2, kmalt, 0x6900},
                      keycase{usbkey(68), 0, 0} /* F11 */, keycase{usbkey(225), 0, 0} /* left Shift */,
                      keycase{usbkey(57), 0, 0} /* Caps Lock */));

// Num Lock and Shift change nothing here, unlike on the keypad. Ctrl swaps the scan code, 0x4D to
// 0x74 for the right arrow.
INSTANTIATE_TEST_SUITE_P(
    CursorKeys, KeyTranslation,
    ::testing::Values(keycase{usb_up, 0, 0x4800}, keycase{usb_up, kmnum, 0x4800},
                      keycase{usb_down, kmshift, 0x5000}, keycase{usb_left, 0, 0x4B00},
                      keycase{usb_right, kmctrl, 0x7400}, keycase{usb_home, 0, 0x4700},
                      keycase{usb_end, 0, 0x4F00}, keycase{usb_pageup, 0, 0x4900},
                      keycase{usb_pagedown, 0, 0x5100}, keycase{usb_insert, 0, 0x5200},
                      keycase{usb_delete, 0, 0x5300}, keycase{usb_pageup, kmctrl, 0x8400},
                      keycase{usb_up, kmalt, 0}));

// Num Lock and Shift cancel out: 8 gives its digit with exactly one of them and the up arrow's
// 0x4800 with neither or both. Divide and Enter give the same words as their main keys.
INSTANTIATE_TEST_SUITE_P(
    Keypad, KeyTranslation,
    ::testing::Values(keycase{usb_kp_8, kmnum, 0x4838}, keycase{usb_kp_8, 0, 0x4800},
                      keycase{usb_kp_8, kmshift, 0x4838},
                      keycase{usb_kp_8, kmnum | kmshift, 0x4800},
                      keycase{usb_kp_7, kmnum, 0x4737}, keycase{usb_kp_0, kmnum, 0x5230},
                      keycase{usb_kp_period, kmnum, 0x532E},
                      keycase{usb_kp_period, 0, 0x5300}, keycase{usb_kp_5, 0, 0},
                      keycase{usb_kp_5, kmnum, 0x4C35}, keycase{usb_kp_8, kmcaps, 0x4800},
                      keycase{usb_kp_minus, 0, 0x4A2D}, keycase{usb_kp_plus, kmnum, 0x4E2B},
                      keycase{usb_kp_multiply, 0, 0x372A},
                      keycase{usb_kp_divide, 0, 0x352F},
                      keycase{usb_kp_enter, 0, 0x1C0D}));

TEST(KeyNames, EveryScriptNameAndNothingElse) {
  struct named {
    const char* name;
    uint16_t word;
  } names[] = {{"esc", 0x011B},  {"enter", 0x1C0D}, {"space", 0x3920}, {"tab", 0x0F09},
               {"backspace", 0x0E08}, {"up", 0x4800}, {"down", 0x5000}, {"left", 0x4B00},
               {"right", 0x4D00}, {"home", 0x4700}, {"end", 0x4F00}, {"pgup", 0x4900},
               {"pgdn", 0x5100}, {"ins", 0x5200}, {"del", 0x5300}, {"f1", 0x3B00},
               {"f5", 0x3F00}, {"F10", 0x4400}};
  for (const named& n : names) {
    // Cleared for each name, so that a name accepted without a word being stored cannot pass on
    // the previous one.
    uint16_t w = 0;
    EXPECT_TRUE(keynameword(n.name, w)) << n.name;
    EXPECT_EQ(w, n.word) << n.name;
  }
  uint16_t w = 0;
  // f0 and f11 mark the ends of the function key range.
  for (const char* bad : {"", "escape", "f11", "f0", "return", "a", "kp8"})
    EXPECT_FALSE(keynameword(bad, w)) << bad;
}

TEST(CharacterWords, EveryPrintableCharacterHasAKeyThatGivesIt) {
  for (int c = 0x20; c <= 0x7E; c++) {
    uint16_t w = 0;
    // An assertion, since w means nothing for a character that was refused.
    ASSERT_TRUE(charword(static_cast<char>(c), w)) << c;
    EXPECT_EQ(w & 0xFF, c);
    // The key, pressed as charword says (with Shift when the word is the
    // shifted one), gives that same word: one table, both directions.
    bool found = false;
    // Whole words are compared, so 'A' is met only by a key giving 0x1E41, not by its character
    // alone.
    for (int sc = 0; sc < 256 && !found; sc++)  // the keyboard page
      found = keyword(sc, 0) == w || keyword(sc, kmshift) == w;
    EXPECT_TRUE(found) << c;
  }
  uint16_t w = 0;
  // Refused although Ctrl+Enter yields this character from keyword.
  EXPECT_FALSE(charword('\n', w));
  EXPECT_FALSE(charword('\x7F', w));
  // The loop's character check cannot tell the two sevens apart, as 0x0837 and 0x4737 share the
  // low byte 0x37.
  EXPECT_TRUE(charword('7', w));
  EXPECT_EQ(w, 0x0837) << "the main row's 7, not the keypad's";
}

}  // namespace

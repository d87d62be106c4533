// Real keys into BIOS key words: the US layout with its Shift, Caps Lock,
// Num Lock, Ctrl and Alt rules.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "platform/keymap.h"

namespace {

using namespace pc;

struct keycase {
  SDL_Scancode key;
  unsigned mods;
  uint16_t word;
};

class KeyTranslation : public ::testing::TestWithParam<keycase> {};

TEST_P(KeyTranslation, GivesTheBiosWord) {
  const keycase& c = GetParam();
  EXPECT_EQ(keyword(c.key, c.mods), c.word)
      << "scancode " << c.key << " mods " << c.mods << std::hex << " got 0x" << keyword(c.key, c.mods);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, KeyTranslation,
    ::testing::Values(keycase{SDL_SCANCODE_A, 0, 0x1E61}, keycase{SDL_SCANCODE_A, kmshift, 0x1E41},
                      keycase{SDL_SCANCODE_A, kmcaps, 0x1E41},
                      keycase{SDL_SCANCODE_A, kmcaps | kmshift, 0x1E61},
                      keycase{SDL_SCANCODE_A, kmctrl, 0x1E01}, keycase{SDL_SCANCODE_A, kmalt, 0x1E00},
                      keycase{SDL_SCANCODE_A, kmalt | kmctrl, 0x1E00},
                      keycase{SDL_SCANCODE_V, 0, 0x2F76}, keycase{SDL_SCANCODE_V, kmshift, 0x2F56},
                      keycase{SDL_SCANCODE_Z, kmctrl | kmshift, 0x2C1A},
                      keycase{SDL_SCANCODE_Q, kmnum, 0x1071}, keycase{SDL_SCANCODE_M, kmalt, 0x3200}));

INSTANTIATE_TEST_SUITE_P(
    DigitsAndPunctuation, KeyTranslation,
    ::testing::Values(keycase{SDL_SCANCODE_7, 0, 0x0837}, keycase{SDL_SCANCODE_7, kmshift, 0x0826},
                      keycase{SDL_SCANCODE_7, kmcaps, 0x0837}, keycase{SDL_SCANCODE_1, kmalt, 0x7800},
                      keycase{SDL_SCANCODE_0, kmalt, 0x8100}, keycase{SDL_SCANCODE_2, kmctrl, 0x0300},
                      keycase{SDL_SCANCODE_6, kmctrl, 0x071E}, keycase{SDL_SCANCODE_3, kmctrl, 0},
                      keycase{SDL_SCANCODE_MINUS, kmshift, 0x0C5F},
                      keycase{SDL_SCANCODE_EQUALS, kmshift, 0x0D2B},
                      keycase{SDL_SCANCODE_SEMICOLON, kmshift, 0x273A},
                      keycase{SDL_SCANCODE_APOSTROPHE, kmshift, 0x2822},
                      keycase{SDL_SCANCODE_SLASH, 0, 0x352F}, keycase{SDL_SCANCODE_GRAVE, kmshift, 0x297E},
                      keycase{SDL_SCANCODE_LEFTBRACKET, kmctrl, 0x1A1B},
                      keycase{SDL_SCANCODE_BACKSLASH, kmshift, 0x2B7C}));

INSTANTIATE_TEST_SUITE_P(
    Specials, KeyTranslation,
    ::testing::Values(keycase{SDL_SCANCODE_ESCAPE, 0, 0x011B}, keycase{SDL_SCANCODE_RETURN, 0, 0x1C0D},
                      keycase{SDL_SCANCODE_RETURN, kmctrl, 0x1C0A},
                      keycase{SDL_SCANCODE_SPACE, 0, 0x3920}, keycase{SDL_SCANCODE_SPACE, kmalt, 0x3920},
                      keycase{SDL_SCANCODE_BACKSPACE, 0, 0x0E08}, keycase{SDL_SCANCODE_TAB, 0, 0x0F09},
                      keycase{SDL_SCANCODE_TAB, kmshift, 0x0F00}, keycase{SDL_SCANCODE_F1, 0, 0x3B00},
                      keycase{SDL_SCANCODE_F10, 0, 0x4400}, keycase{SDL_SCANCODE_F1, kmshift, 0x5400},
                      keycase{SDL_SCANCODE_F10, kmctrl, 0x6700}, keycase{SDL_SCANCODE_F2, kmalt, 0x6900},
                      keycase{SDL_SCANCODE_F11, 0, 0}, keycase{SDL_SCANCODE_LSHIFT, 0, 0},
                      keycase{SDL_SCANCODE_CAPSLOCK, 0, 0}));

INSTANTIATE_TEST_SUITE_P(
    CursorKeys, KeyTranslation,
    ::testing::Values(keycase{SDL_SCANCODE_UP, 0, 0x4800}, keycase{SDL_SCANCODE_UP, kmnum, 0x4800},
                      keycase{SDL_SCANCODE_DOWN, kmshift, 0x5000}, keycase{SDL_SCANCODE_LEFT, 0, 0x4B00},
                      keycase{SDL_SCANCODE_RIGHT, kmctrl, 0x7400}, keycase{SDL_SCANCODE_HOME, 0, 0x4700},
                      keycase{SDL_SCANCODE_END, 0, 0x4F00}, keycase{SDL_SCANCODE_PAGEUP, 0, 0x4900},
                      keycase{SDL_SCANCODE_PAGEDOWN, 0, 0x5100}, keycase{SDL_SCANCODE_INSERT, 0, 0x5200},
                      keycase{SDL_SCANCODE_DELETE, 0, 0x5300}, keycase{SDL_SCANCODE_PAGEUP, kmctrl, 0x8400},
                      keycase{SDL_SCANCODE_UP, kmalt, 0}));

INSTANTIATE_TEST_SUITE_P(
    Keypad, KeyTranslation,
    ::testing::Values(keycase{SDL_SCANCODE_KP_8, kmnum, 0x4838}, keycase{SDL_SCANCODE_KP_8, 0, 0x4800},
                      keycase{SDL_SCANCODE_KP_8, kmshift, 0x4838},
                      keycase{SDL_SCANCODE_KP_8, kmnum | kmshift, 0x4800},
                      keycase{SDL_SCANCODE_KP_7, kmnum, 0x4737}, keycase{SDL_SCANCODE_KP_0, kmnum, 0x5230},
                      keycase{SDL_SCANCODE_KP_PERIOD, kmnum, 0x532E},
                      keycase{SDL_SCANCODE_KP_PERIOD, 0, 0x5300}, keycase{SDL_SCANCODE_KP_5, 0, 0},
                      keycase{SDL_SCANCODE_KP_5, kmnum, 0x4C35}, keycase{SDL_SCANCODE_KP_8, kmcaps, 0x4800},
                      keycase{SDL_SCANCODE_KP_MINUS, 0, 0x4A2D}, keycase{SDL_SCANCODE_KP_PLUS, kmnum, 0x4E2B},
                      keycase{SDL_SCANCODE_KP_MULTIPLY, 0, 0x372A},
                      keycase{SDL_SCANCODE_KP_DIVIDE, 0, 0x352F},
                      keycase{SDL_SCANCODE_KP_ENTER, 0, 0x1C0D}));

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
    uint16_t w = 0;
    EXPECT_TRUE(keynameword(n.name, w)) << n.name;
    EXPECT_EQ(w, n.word) << n.name;
  }
  uint16_t w = 0;
  for (const char* bad : {"", "escape", "f11", "f0", "return", "a", "kp8"})
    EXPECT_FALSE(keynameword(bad, w)) << bad;
}

TEST(CharacterWords, EveryPrintableCharacterHasAKeyThatGivesIt) {
  for (int c = 0x20; c <= 0x7E; c++) {
    uint16_t w = 0;
    ASSERT_TRUE(charword(static_cast<char>(c), w)) << c;
    EXPECT_EQ(w & 0xFF, c);
    // The key, pressed as charword says (with Shift when the word is the
    // shifted one), gives that same word: one table, both directions.
    bool found = false;
    for (int sc = 0; sc < SDL_NUM_SCANCODES && !found; sc++)
      found = keyword(sc, 0) == w || keyword(sc, kmshift) == w;
    EXPECT_TRUE(found) << c;
  }
  uint16_t w = 0;
  EXPECT_FALSE(charword('\n', w));
  EXPECT_FALSE(charword('\x7F', w));
  EXPECT_TRUE(charword('7', w));
  EXPECT_EQ(w, 0x0837) << "the main row's 7, not the keypad's";
}

}  // namespace

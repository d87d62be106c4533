// The tunes' data: the strings that are fixed word for word, and the shape
// of the title tune (notes, pauses, repeated phrases, tempos, lengths and
// running time), measured by playing every string through the real player.
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "sound/tunes.h"
#include "soundtest.h"

namespace {

using soundtest::PlayerTest;

TEST(Tunes, FixedStringsWordForWord) {
  const char* const title[] = {
      "O4T160",
      "MLX<<E64G#64>D64>E32D#16D16C#16D16C#16C16<B16",
      ">XC16<B16B-16A16G#16G16F#16F16",
      "X<<E64G#64>D64>E32D#16D16C#16D16C#16C16<B16",
      ">XC16<B16B-16A16G#16G16F#16F16",
      "XE16D#16D16C#16D16C#16C16<B16",
      ">XE16D#16D16C#16D16C#16C16<B16",
  };
  for (int i = 0; i < 7; i++) EXPECT_STREQ(titletune[i], title[i]) << i;
  EXPECT_STREQ(titletune[119], "C32E32A32>C32E32A16P4.<<<A32>A32>A4P4");

  const char* const solved[] = {
      "O2T210MN<<D32E32F32G32AP4.D32E32F32G32AP4.",
      "D32E32F32G32AP4.D32E32F32G32AP4.",
      ">>XE8E8A8A8AP64B8>C<B8>C",
      "<A8G2P8E8G2P16",
      "XE8E8A8A8AP64B8>C<B8>C",
      "D8E2P16C8E2P16C8EE8E8D8C8DD8D<",
      "P32B8>CC8C8<B8A8BB8B8P32>C8D8",
      "E.D.C.<B.E8A8A8AG8A2.",
      "<<XD32E32F32G32AP4.D32E32F32G32AP4.",
      "XD32E32F32G32AP4.D32E32F32G32AP4.",
  };
  for (int i = 0; i < 10; i++) EXPECT_STREQ(solvedtune[i], solved[i]) << i;
}

TEST(Tunes, TitleStringsKeepToTheLanguageTheTuneUses) {
  // Numbers are lengths 4 to 64 in powers of two, the tempos 160, 170 and
  // 180, and octave 4 at the start; articulation is ML, MN or MS.
  const std::regex number("([A-Z#\\-.]?)(\\d+)");
  for (int i = 0; i < 120; i++) {
    std::string s = titletune[i];
    EXPECT_LE(s.size(), 72u) << i;
    // L and N only as articulations (ML, MN), never as commands.
    for (size_t j = 0; j < s.size(); j++) {
      if (s[j] == 'L' || s[j] == 'N') {
        EXPECT_TRUE(j > 0 && s[j - 1] == 'M') << i << " " << s;
      }
    }
    for (auto m = std::sregex_iterator(s.begin(), s.end(), number); m != std::sregex_iterator(); ++m) {
      std::string before = (*m)[1], digits = (*m)[2];
      if (before == "T") {
        EXPECT_TRUE(digits == "160" || digits == "170" || digits == "180") << i << " " << s;
      } else if (before == "O") {
        EXPECT_EQ(i, 0);
      } else {
        std::set<std::string> lengths{"4", "8", "16", "32", "64"};
        EXPECT_TRUE(lengths.count(digits)) << i << " length " << digits;
      }
    }
    for (size_t at = s.find('M'); at != std::string::npos; at = s.find('M', at + 1))
      EXPECT_NE(std::strchr("LNS", s[at + 1]), nullptr) << i << " " << s;
  }
}

TEST(Tunes, NineteenPairsOfRepeatedPhrases) {
  std::map<std::string, int> count;
  for (const char* t : titletune) {
    std::string s;
    for (const char* p = t; *p; p++)
      if (*p != 'X') s += *p;
    count[s]++;
  }
  int pairs = 0;
  for (const auto& [s, n] : count) {
    EXPECT_LE(n, 2) << s;
    if (n == 2) pairs++;
  }
  EXPECT_EQ(pairs, 19);
}

TEST_F(PlayerTest, TitleTuneShapeAndLength) {
  int notes = 0, pauses = 0;
  std::set<int> octaves, wholenotes;
  uint32_t units = 0;
  double start = pc::now();
  for (const char* s : titletune) {
    playtune(s);
    wholenotes.insert(musicstate.wholenote);
    for (int i = 0; i < tunelength; i += 2) {
      // Without N, a sounding entry of note 0 is a pause.
      if (tunebuffer[i].note == 0) pauses++;
      else {
        notes++;
        octaves.insert((tunebuffer[i].note - 1) / 12);
      }
    }
    for (int i = 0; i < tunelength; i++) units += tunebuffer[i].duration;
  }
  EXPECT_GT(notes, 1000);
  EXPECT_EQ(pauses, 4);
  EXPECT_EQ(octaves, (std::set<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(wholenotes, (std::set<int>{132, 140, 148}));  // T180, T170, T160
  double seconds = units * pc::unitms / 1000;
  EXPECT_GT(seconds, 60);
  EXPECT_LT(seconds, 80);
  // The player waits exactly that long, on the clock.
  EXPECT_NEAR((pc::now() - start) / 1000, seconds, 1e-6);
  EXPECT_FALSE(pc::speakeron());
}

TEST_F(PlayerTest, SolvedTuneLastsAboutTwentyFiveSeconds) {
  uint32_t units = 0;
  for (const char* s : solvedtune) {
    playtune(s);
    for (int i = 0; i < tunelength; i++) units += tunebuffer[i].duration;
  }
  EXPECT_NEAR(units * pc::unitms / 1000, 25, 3);
  // It begins in a known state whatever came before: octave 0, tempo 210.
  musicstate.octave = 96;
  musicstate.wholenote = 92;
  musicstate.articulation = 8;
  playtune(solvedtune[0]);
  EXPECT_EQ(tunebuffer[0].note, 3);
  EXPECT_EQ(musicstate.wholenote, 112);
  EXPECT_EQ(musicstate.articulation, 7);
}

}  // namespace

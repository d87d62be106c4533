// The music macro player: what each string appends, what the speaker does
// with it, and the settings that carry over from string to string.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/private/transcript.h"
#include "soundtest.h"
#include "sound/tunes.h"

namespace {

using soundtest::PlayerTest;
using Entries = std::vector<std::pair<int, int>>;  // (note, duration)

// One row of the table. Both strings go through the same player, so a row can show what a setting
// does to a later string.
struct ParseCase {
  const char* name;
  const char* setup;  // played first, from the start values
  const char* tune;
  // Entries come in pairs, a tone or pause and then its silence, and the silence is kept even when
  // its duration is 0. With "C4.." at whole note 200, the quarter is 50 units, split 7/8 into 43 +
  // 7. Each dot adds half of the sounding part, rounded down, so 43 becomes 64 and then 96, while
  // the silence stays 7.
  Entries expected;
};

// Start values: octave 4 (48), default length 45 + 5, tempo 120 (whole 200),
// articulation 7.
const ParseCase parsecases[] = {
    {"StartValues", "", "C", {{49, 45}, {0, 5}}},
    {"SettingsOnlyStringCarriesOver", "O4T160", "C", {{49, 43}, {0, 7}}},
    {"OctaveOnlyStringCarriesOver", "O2", "C", {{25, 45}, {0, 5}}},
    {"TempoBelowRangeIs30", "", "T20C1", {{49, 700}, {0, 100}}},
    {"TempoAboveRangeIs255", "", "T300C1", {{49, 80}, {0, 12}}},
    {"Tempo29IsWholeNote800", "", "T29C1", {{49, 700}, {0, 100}}},
    {"Length0IsWholeNote", "", "C0", {{49, 175}, {0, 25}}},
    {"Length99IsSixtyFourth", "", "C99", {{49, 2}, {0, 1}}},
    {"LongDigitRunIsClamped", "", "C99999999999", {{49, 2}, {0, 1}}},
    {"QuarterAtTempo120", "", "T120C4", {{49, 43}, {0, 7}}},
    {"SixteenthAtTempo160", "", "T160C16", {{49, 7}, {0, 2}}},
    {"SixteenthAtTempo160Legato", "", "T160MLC16", {{49, 9}, {0, 0}}},
    {"LegatoHasNoOfftime", "", "MLCEG", {{49, 50}, {0, 0}, {53, 50}, {0, 0}, {56, 50}, {0, 0}}},
    {"StaccatoResplits", "", "MSC", {{49, 37}, {0, 13}}},
    {"LowerCaseFoldedInM", "", "mlc", {{49, 50}, {0, 0}}},
    {"UnknownArticulationIgnored", "", "MXC", {{49, 45}, {0, 5}}},
    {"ForegroundSelected", "", "MFC", {{49, 45}, {0, 5}}},
    {"PauseHasNoOfftime", "", "P", {{0, 45}, {0, 0}}},
    {"PauseWithLengthIsWholeQuarter", "", "P4", {{0, 43}, {0, 7}}},
    {"DottedPause", "", "P4.", {{0, 64}, {0, 7}}},
    {"LengthAfterOctaveIsThePause", "", "P>8", {{0, 21}, {0, 4}}},
    {"DottedThirtySecondLegato", "", "T160MLA32.", {{58, 6}, {0, 0}}},
    {"TwoDots", "", "C4..", {{49, 96}, {0, 7}}},
    {"DownInOctave0Stays", "", "O0<C", {{1, 45}, {0, 5}}},
    {"UpInOctave9Stays", "", "O9>C", {{109, 45}, {0, 5}}},
    {"OctaveLetterIs9", "", "OXC", {{109, 45}, {0, 5}}},
    {"O12IsOctave1AndLength2", "", "CO12D", {{49, 87}, {0, 13}, {15, 45}, {0, 5}}},
    {"LengthActsAcrossOctaveChange", "", "C>4", {{49, 43}, {0, 7}}},
    {"LowerCaseAndBlanks", "", "c e g", {{49, 45}, {0, 5}, {53, 45}, {0, 5}, {56, 45}, {0, 5}}},
    {"SharpsAndFlats", "", "C#D-E+", {{50, 45}, {0, 5}, {50, 45}, {0, 5}, {54, 45}, {0, 5}}},
    {"SharpStopsAtTopNote", "", "O9B#", {{120, 45}, {0, 5}}},
    {"SharpBeforeFirstNoteIgnored", "", "#C", {{49, 45}, {0, 5}}},
    {"LengthBeforeFirstNoteIgnored", "", "4.C", {{49, 45}, {0, 5}}},
    {"N0IsSilenceWithOfftime", "", "N0", {{0, 45}, {0, 5}}},
    {"NAbove120Is120", "", "N121", {{120, 45}, {0, 5}}},
    {"NWithoutDigitsIs0", "", "NC", {{0, 45}, {0, 5}, {49, 45}, {0, 5}}},
    {"DefaultLength", "", "L8C", {{49, 21}, {0, 4}}},
    {"DefaultLengthWithoutDigitsIsWhole", "", "LC", {{49, 175}, {0, 25}}},
    {"TempoKeepsDefaultLength", "", "ML T60 C", {{49, 50}, {0, 0}}},
    {"CommandAtEndIsDropped", "", "CT", {{49, 45}, {0, 5}}},
    {"ArticulationAtEndIsDropped", "", "CM", {{49, 45}, {0, 5}}},
    {"OctaveAtEndIsDropped", "", "CO", {{49, 45}, {0, 5}}},
    {"NAtEndIsDropped", "", "CN", {{49, 45}, {0, 5}}},
    {"IgnoredCharacters", "", "X!C?", {{49, 45}, {0, 5}}},
};

// SetUp from PlayerTest runs before every row, so no row sees settings left by another.
class ParseTest : public PlayerTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseTest, AppendsEntries) {
  const ParseCase& c = GetParam();
  // An empty setup leaves the start values in force.
  playtune(c.setup);
  playtune(c.tune);
  Entries got;
  // The buffer still holds the string's entries after playback, and tunelength counts entries
  // rather than notes, so a single C gives 2.
  for (int i = 0; i < tunelength; i++) got.emplace_back(tunebuffer[i].note, tunebuffer[i].duration);
  EXPECT_EQ(got, c.expected) << "string \"" << c.tune << "\"";
}

// The row's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Strings, ParseTest, ::testing::ValuesIn(parsecases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, SettingsOnlyStringPlaysNothing) {
  double start = pc::now();
  EXPECT_EQ(playtune("O4T160"), 0);
  EXPECT_EQ(tunelength, 0);
  EXPECT_TRUE(recorder.changes.empty());
  // Exact equality is meant: a string without notes must not move the virtual clock at all.
  EXPECT_EQ(pc::now(), start);
  // The octave is stored as a semitone offset, 4 * 12 = 48. Adding 1 for C gives note 49.
  EXPECT_EQ(musicstate.octave, 48);
  // The expected whole notes equal 4 * (6000 / tempo) in integer arithmetic: 6000 / 160 is 37, and
  // 37 * 4 is 148, not 150.
  EXPECT_EQ(musicstate.wholenote, 148);
  // The default length of 45 + 5 = 50 units is split again by articulation 7: 50 * 7 / 8 is 43,
  // leaving 7. The tempo does not change the 50.
  EXPECT_EQ(musicstate.ontime, 43);
  EXPECT_EQ(musicstate.offtime, 7);
}

TEST_F(PlayerTest, TempoAndArticulationSettings) {
  struct Case {
    const char* tune;
    int wholenote, articulation, ontime, offtime;
  };
  // The split is length * articulation / 8, rounded down, with the rest silent. L16 gives 200 / 16
  // = 12 units, split 10 + 2, and MS gives 50 * 6 / 8 = 37 and 13. T without digits at the end of
  // a string is dropped, so even the starting 45 + 5 stays unsplit.
  const Case cases[] = {
      {"T20", 800, 7, 43, 7}, {"T300", 92, 7, 43, 7}, {"T", 200, 7, 45, 5},
      {"ML", 200, 8, 50, 0},  {"MS", 200, 6, 37, 13}, {"MN", 200, 7, 43, 7},
      {"L16", 200, 7, 10, 2}, {"MLL4", 200, 8, 50, 0},
  };
  for (const Case& c : cases) {
    // Settings carry over between strings, so each case needs the start values back. The
    // initialiser is positional: octave, ontime, offtime, wholenote and articulation come first,
    // and a change to the order of the fields must be made here and in SetUp.
    musicstate = {48, 45, 5, 200, 7, 0, 0, nullptr, 0, 0, nullptr};
    playtune(c.tune);
    EXPECT_EQ(musicstate.wholenote, c.wholenote) << c.tune;
    EXPECT_EQ(musicstate.articulation, c.articulation) << c.tune;
    EXPECT_EQ(musicstate.ontime, c.ontime) << c.tune;
    EXPECT_EQ(musicstate.offtime, c.offtime) << c.tune;
  }
}

// What the speaker does: (sounding, divisor, start in units from the first
// change) for each change.
struct Heard {
  bool on;
  // Holds 0 while the speaker is off, whatever divisor is still loaded.
  int divisor;
  double atunits;
};

// Turns recorded clock times into music units counted from origin, so expectations can be written
// as sums of note lengths.
std::vector<Heard> heard(const std::vector<pc::SpeakerChange>& changes, double origin) {
  std::vector<Heard> out;
  for (const auto& c : changes) out.push_back({c.on, c.on ? c.divisor : 0, (c.ms - origin) / pc::unitms});
  return out;
}

// The size check must be fatal because the loop indexes got by the length of want. A fatal failure
// leaves only this helper, and the calling test runs on.
void expectheard(const std::vector<Heard>& got, const std::vector<Heard>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(got[i].on, want[i].on) << "change " << i;
    EXPECT_EQ(got[i].divisor, want[i].divisor) << "change " << i;
    EXPECT_NEAR(got[i].atunits, want[i].atunits, 1e-6) << "change " << i;
  }
}

TEST_F(PlayerTest, ForegroundTonesAndSilences) {
  double start = pc::now();
  playtune("CEG");
  // 523, 659 and 784 Hz; off after each entry, the 5-unit offtime silent.
  expectheard(heard(recorder.changes, start), {{true, 2281, 0},
                                               {false, 0, 45},
                                               {true, 1810, 50},
                                               {false, 0, 95},
                                               {true, 1522, 100},
                                               {false, 0, 145}});
  // The last change comes at 145, but playtune also waits out the final 5-unit silence, so three
  // notes take 3 * 50 units.
  EXPECT_NEAR((pc::now() - start) / pc::unitms, 150, 1e-6);
}

// With no offtime, the off change and the next tone carry the same time, 50, yet both are still
// reported.
TEST_F(PlayerTest, LegatoStillSwitchesOffBetweenNotes) {
  double start = pc::now();
  playtune("MLCE");
  expectheard(heard(recorder.changes, start),
              {{true, 2281, 0}, {false, 0, 50}, {true, 1810, 50}, {false, 0, 100}});
}

// The speaker reports changes only, so silent entries in a row add nothing to the record. D starts
// at 50 + 45 + 50 = 145.
TEST_F(PlayerTest, PauseAndSilentNoteKeepSpeakerOff) {
  double start = pc::now();
  playtune("CPN0D");
  // C 45 + 5, P 45, N0 45 + 5, then D.
  expectheard(heard(recorder.changes, start),
              {{true, 2281, 0}, {false, 0, 45}, {true, 2032, 145}, {false, 0, 190}});
}

TEST_F(PlayerTest, TitleTuneOpeningCarriesStateBetweenStrings) {
  double start = pc::now();
  playtune(titletune[0]);
  // This string names no tempo and relies on the T160 of the string before it. Its four octave
  // shifts, two down, two up and then one down, lead from 48 to 36.
  playtune(titletune[1]);
  EXPECT_EQ(musicstate.octave, 36);
  EXPECT_EQ(musicstate.articulation, 8);
  // E2 G#2 D3 as sixty-fourths (2 units), E4 as a thirty-second (4), then
  // sixteenths (9) from D#4 down to B3, all legato.
  const int divisors[] = {7232, 5736, 4058, 1810, 1918, 2032, 2153, 2032, 2153, 2281, 2415};
  // Whole note 148 divided by 64, 32 and 16, rounded down, gives 2, 4 and 9.
  const int lengths[] = {2, 2, 2, 4, 9, 9, 9, 9, 9, 9, 9};
  std::vector<Heard> want;
  double t = 0;
  for (int i = 0; i < 11; i++) {
    // Each tone starts at the very time the one before it went off, since legato leaves no gap.
    want.push_back({true, divisors[i], t});
    t += lengths[i];
    want.push_back({false, 0, t});
  }
  expectheard(heard(recorder.changes, start), want);
  // String 2 goes on an octave up from where string 1 ended: C4.
  recorder.changes.clear();
  playtune(titletune[2]);
  ASSERT_FALSE(recorder.changes.empty());
  EXPECT_EQ(recorder.changes[0].divisor, 1193280 / 523);
}

// Does nothing; it only gives the test a handler address to recognise later.
void dummytick() {}

TEST_F(PlayerTest, BackgroundStringReturnsAtOnceAndNextStringWaits) {
  // Installed first so the test can see that the player takes over the tick handler and puts the
  // earlier one back when the string ends.
  pc::settickhandler(dummytick);
  double start = pc::now();
  playtune("MBCDE");
  EXPECT_EQ(pc::now(), start);
  // Three notes with a silence each make six entries, and none has been used up yet although the
  // first tone already sounds.
  EXPECT_EQ(musicstate.remaining, 6);
  EXPECT_EQ(musicstate.entrycount, 6);
  EXPECT_EQ(pc::gettickhandler(), &tunetick);
  EXPECT_TRUE(pc::speakeron());
  EXPECT_EQ(pc::speakerdivisor(), 2281);

  // The next string waits for the first to end; it is played in the foreground.
  playtune("MFG");
  EXPECT_EQ(musicstate.remaining, 0);
  EXPECT_EQ(pc::gettickhandler(), &dummytick);
  EXPECT_FALSE(pc::speakeron());

  // Each entry lasts whole ticks at 6 units each: 45 units take 8 ticks, the
  // 5-unit silences 1 tick. E goes off at tick 8+1+8+1+8 = 26, and the
  // string ends with its last silence at tick 27.
  std::vector<int> divisors;
  // Off changes are skipped, which leaves the order of the four notes across both strings.
  for (const auto& c : recorder.changes)
    if (c.on) divisors.push_back(c.divisor);
  EXPECT_EQ(divisors, (std::vector<int>{2281, 2032, 1810, 1522}));
  ASSERT_EQ(recorder.changes.size(), 8u);
  // Ticks at which C, D and E go on and off in turn. Durations round up to whole ticks: 45 / 6 is
  // 7.5, which takes 8.
  const double expectticks[] = {0, 8, 9, 17, 18, 26};
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(recorder.changes[i].on, i % 2 == 0) << "change " << i;
    // Compared without subtracting a start time, so this relies on the fresh clock beginning at 0.
    EXPECT_NEAR(recorder.changes[i].ms, expectticks[i] * pc::tickms, 1e-6) << "change " << i;
  }
  // G starts within a millisecond of the end of the background string.
  EXPECT_GE(recorder.changes[6].ms, 27 * pc::tickms - 1e-9);
  EXPECT_LE(recorder.changes[6].ms, 27 * pc::tickms + 1.0 + 1e-9);
  pc::settickhandler(nullptr);
}

TEST_F(PlayerTest, SpeakerOperations) {
  setfrequency(440);
  EXPECT_FALSE(pc::speakeron()) << "a divisor alone makes no sound";
  setspeaker(1);
  EXPECT_TRUE(pc::speakeron());
  // The divisor is 1193280 / hertz rounded down: 2712 for 440 Hz, and 37290 for 32 Hz below.
  EXPECT_EQ(pc::speakerdivisor(), 2712);
  setfrequency(31);  // below 32 Hz nothing changes
  EXPECT_EQ(pc::speakerdivisor(), 2712);
  setfrequency(32);
  EXPECT_EQ(pc::speakerdivisor(), 37290);
  setspeaker(2);  // anything but 1 is off
  EXPECT_FALSE(pc::speakeron());
  // Other bits of port 0x61 are left alone.
  outportb(0x61, 0xF0);
  setspeaker(1);
  // Switching on sets the two lowest bits, the timer gate and the speaker data bit of the PC, so
  // 0xF0 becomes 0xF3.
  EXPECT_EQ(inportb(0x61), 0xF3);
  setspeaker(0);
  EXPECT_EQ(inportb(0x61), 0xF0);
  // TearDown's setspeaker(0) would leave the upper bits set, so the port is cleared here.
  outportb(0x61, 0);
}

TEST_F(PlayerTest, PlaytoneZeroHertzIsSilentWait) {
  double start = pc::now();
  playtone(0, 10);
  EXPECT_TRUE(recorder.changes.empty());
  EXPECT_NEAR(pc::now() - start, 10 * pc::unitms, 1e-9);
}

// On the virtual clock calibration has nothing to time, but it must still leave a positive loop
// count.
TEST_F(PlayerTest, CalibrationTakesNoTime) {
  double start = pc::now();
  EXPECT_EQ(calibratedelay(), 0);
  EXPECT_EQ(pc::now(), start);
  EXPECT_GT(unitloops, 0);
}

TEST_F(PlayerTest, OverlongStringIsCut) {
  std::string tune(200, 'C');
  playtune(tune.c_str());
  // 200 notes would need 400 entries. The cut falls after a complete pair, leaving 127 notes with
  // their silences.
  EXPECT_EQ(tunelength, 254);
}

TEST_F(PlayerTest, ChimeTonesAndLengths) {
  double start = pc::now();
  chime();
  ASSERT_EQ(recorder.changes.size(), 4u);
  const int divisors[] = {5424, 3296, 2983};
  // These times are milliseconds, not music units: tones of 50, 30 and 20 ms. They follow each
  // other with no off change between them, so three tones make four changes.
  const double at[] = {0, 50, 80, 100};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(recorder.changes[i].on, i < 3);
    if (i < 3) {
      EXPECT_EQ(recorder.changes[i].divisor, divisors[i]);
    }
    EXPECT_NEAR(recorder.changes[i].ms - start, at[i], 1e-9);
  }
}

// The transcript lines of the puzzle-solved tune's first two strings.
TEST_F(PlayerTest, SolvedTuneTranscript) {
  support::scratch dir;
  const std::string path = (dir / "transcript.txt").string();
  ASSERT_TRUE(pc::opentranscript(path));
  double start = pc::now();
  playtune(solvedtune[0]);
  playtune(solvedtune[1]);
  // Closed before reading, so that the file is complete.
  pc::transcriptclose();

  std::vector<std::pair<double, std::string>> lines;
  // The transcript's stamps are absolute milliseconds, rebased here to units from the start of the
  // tune.
  for (const support::event& e : support::events(support::readfile(path)))
    lines.emplace_back((e.ms - start) / pc::unitms, e.text);
  // Octave 0 at tempo 210: thirty-seconds of 3 units (2 sounding), a
  // default-length A (43 + 7), a dotted quarter pause (36 + 4).
  struct Want {
    double units;
    const char* text;
  };
  // Four thirty-seconds end at 12, A sounds until 55 and is silent until 62, and the pause of 40
  // units ends at 102, where the figure starts again.
  const Want first[] = {
      {0, "speaker on 32250"},  {2, "speaker off"},  {3, "speaker on 29104"}, {5, "speaker off"},
      {6, "speaker on 27120"},  {8, "speaker off"},  {9, "speaker on 24352"}, {11, "speaker off"},
      {12, "speaker on 21696"}, {55, "speaker off"}, {102, "speaker on 32250"},
  };
  // Each string has ten notes, and each note writes an on line and an off line.
  ASSERT_EQ(lines.size(), 40u);
  for (size_t i = 0; i < std::size(first); i++) {
    EXPECT_EQ(lines[i].second, first[i].text) << "line " << i;
    // Allows a microsecond for the rounding of the written times.
    EXPECT_NEAR(lines[i].first, first[i].units, 0.001 / pc::unitms + 1e-6) << "line " << i;
  }
  // String 1 repeats the figure twice in the same octave and tempo: its
  // lines are string 0's, 204 units later.
  for (size_t i = 0; i < 20; i++) {
    EXPECT_EQ(lines[20 + i].second, lines[i].second) << "line " << 20 + i;
    // Twice the tolerance, because both times in the difference may be rounded.
    EXPECT_NEAR(lines[20 + i].first - lines[i].first, 204, 0.002 / pc::unitms + 1e-6) << "line " << 20 + i;
  }
}

}  // namespace

namespace {

TEST_F(PlayerTest, DivisorTakesEffectWhenBothBytesAreIn) {
  setfrequency(440);
  setspeaker(1);
  // Drops the change made by switching on, so that only the port writes below are counted.
  recorder.changes.clear();
  // Selects channel 2 of the timer, loaded low byte first and then high byte.
  outportb(0x43, 0xB6);
  outportb(0x42, 0x34);
  EXPECT_EQ(pc::speakerdivisor(), 2712) << "half a count changes nothing";
  outportb(0x43, 0x36);  // a control word for channel 0 leaves channel 2 alone
  outportb(0x42, 0x12);
  EXPECT_EQ(pc::speakerdivisor(), 0x1234);
  // Loading the same divisor again is no change; switching off is.
  outportb(0x42, 0x34);
  // The low and high bytes go on alternating without a new control word, so this completes a
  // second load of 0x1234.
  outportb(0x42, 0x12);
  setspeaker(0);
  ASSERT_EQ(recorder.changes.size(), 2u);
  EXPECT_TRUE(recorder.changes[0].on);
  EXPECT_EQ(recorder.changes[0].divisor, 0x1234);
  EXPECT_FALSE(recorder.changes[1].on);
}

}  // namespace

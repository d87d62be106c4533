// The speaker's sound as rendered: the synthesiser's tone, edges and
// silence, and the WAV file that --wav writes, measured rather than assumed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/private/synth.h"
#include "host/wav.h"
#include "sound/tunes.h"
#include "soundtest.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Magnitude of the component at hz (Goertzel), scaled so that a sine of
// amplitude a gives a.
double magnitude(const std::vector<float>& x, double rate, double hz) {
  double w = 2 * pi * hz / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
  for (float v : x) {
    double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
  return 2 * std::sqrt(re * re + im * im) / static_cast<double>(x.size());
}

double db(double ratio) { return 20 * std::log10(ratio); }

std::vector<float> render(pc::SpeakerSynth& s, size_t n) {
  std::vector<float> out(n);
  s.render(out.data(), n);
  return out;
}

// Rising zero crossings per second over a stretch of samples.
double pitch(const std::vector<float>& x, size_t from, size_t to, double rate) {
  size_t first = 0, last = 0, count = 0;
  for (size_t i = from + 1; i < to; i++)
    if (x[i - 1] < 0 && x[i] >= 0) {
      if (count == 0) first = i;
      last = i;
      count++;
    }
  if (count < 2) return 0;
  return static_cast<double>(count - 1) * rate / static_cast<double>(last - first);
}

TEST(Synth, ToneHasThePitchesFrequencyAndComfortableLevel) {
  struct Case {
    uint16_t divisor;
  };
  for (uint16_t divisor : {32250, 5424, 2712, 1522, 604}) {
    pc::SpeakerSynth s(44100);
    s.change(0, true, divisor);
    std::vector<float> x = render(s, 44100 * 2);
    double want = pc::pitclock / divisor;
    double got = pitch(x, 4410, x.size(), 44100);
    EXPECT_NEAR(got, want, want * 0.001) << "divisor " << divisor;
    float peak = 0;
    for (size_t i = 4410; i < x.size(); i++) peak = std::max(peak, std::fabs(x[i]));
    // A steady tone peaks a little below -6 dBFS, leaving room for the
    // swing that short notes (each starting on a high half) get from the
    // DC blocker.
    EXPECT_GT(db(peak), -9.0) << "divisor " << divisor;
    EXPECT_LT(db(peak), -6.0) << "divisor " << divisor;
  }
}

TEST(Synth, HighNotesDoNotAlias) {
  // About 1976 Hz, the top of the title tune: harmonics from the 13th up lie
  // above 22050 Hz and would fold back between the real ones.
  const double rate = 44100;
  const uint16_t divisor = 604;
  const double f0 = pc::pitclock / divisor;
  pc::SpeakerSynth s(rate);
  s.change(0, true, divisor);
  std::vector<float> x = render(s, 44100);
  std::vector<float> steady(x.begin() + 4410, x.end());
  double fundamental = magnitude(steady, rate, f0);
  // The real harmonics are there, at about 1/k of the fundamental.
  for (int k : {3, 5, 7}) EXPECT_NEAR(magnitude(steady, rate, k * f0) / fundamental, 1.0 / k, 0.05) << k;
  for (int k = 13; k <= 31; k += 2) {
    double alias = rate - k * f0;
    if (alias < 0) alias = -alias;
    EXPECT_LT(db(magnitude(steady, rate, alias) / fundamental), -55) << "harmonic " << k << " at " << alias << " Hz";
  }
}

std::vector<float> onestep(double at) {
  pc::SpeakerSynth s(44100);
  s.change(at, true, 65535);  // a long first half period: one clean step
  return render(s, 1100);
}

TEST(Synth, EdgesLandWhereTheyAreStamped) {
  const double top = pc::SpeakerSynth::level;
  // The band-limited step is symmetric about its time: samples at equal
  // distances before and after it add up to the full step (the DC blocker
  // takes a hair off so close to the start).
  struct Case {
    double at;
    size_t before, after;
  };
  for (Case c : {Case{1000.5, 1000, 1001}, Case{1000.5, 998, 1003}, Case{1000, 999, 1001}, Case{1000, 997, 1003}}) {
    std::vector<float> x = onestep(c.at);
    EXPECT_NEAR(x[c.before] + x[c.after], top, top * 0.01) << c.at << " " << c.before;
    EXPECT_LT(std::fabs(x[980]), 0.001);
    EXPECT_NEAR(x[1060], top, 0.02);
  }
  // On a sample, that sample is half-way up; a later stamp moves it down.
  std::vector<float> on = onestep(1000), quarter = onestep(1000.25), half = onestep(1000.5);
  EXPECT_NEAR(on[1000], top / 2, 0.005);
  EXPECT_LT(quarter[1000], on[1000] - 0.02);
  EXPECT_LT(half[1000], quarter[1000] - 0.02);
}

TEST(Synth, SwitchingOffReturnsToSilenceWithoutThump) {
  pc::SpeakerSynth s(44100);
  s.change(100, true, 2712);
  s.change(100 + 4410.3, false, 2712);  // cut mid-cycle
  std::vector<float> x = render(s, 44100);
  // A few milliseconds after the end the output is quiet.
  float after = 0;
  for (size_t i = 4510 + 220; i < x.size(); i++) after = std::max(after, std::fabs(x[i]));
  EXPECT_LT(after, 0.01);
  // Nothing leads the tone in but the band-limited step's own ripple.
  for (size_t i = 0; i < 100 - pc::SpeakerSynth::halfwidth; i++) EXPECT_EQ(x[i], 0.0f);
  // The tone itself carries no offset.
  double sum = 0;
  for (size_t i = 100; i < 4410; i++) sum += x[i];
  EXPECT_LT(std::fabs(sum / 4310), 0.01);
}

TEST(Synth, PitchAboveHalfTheSampleRateIsSilent) {
  pc::SpeakerSynth s(44100);
  s.change(0, true, 20);  // about 60 kHz
  std::vector<float> x = render(s, 4410);
  for (size_t i = 100; i < x.size(); i++) ASSERT_LT(std::fabs(x[i]), 0.01) << i;
}

TEST(Synth, LateChangeSoundsAtOnce) {
  pc::SpeakerSynth s(44100);
  render(s, 1000);
  s.change(10, true, 2712);  // long past
  std::vector<float> x = render(s, 4410);
  EXPECT_NEAR(pitch(x, 100, x.size(), 44100), pc::pitclock / 2712, 1.0);
}

struct WavFile {
  int channels = 0, rate = 0, bits = 0;
  std::vector<float> samples;
};

uint32_t le(const std::vector<unsigned char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | b[at + i];
  return v;
}

WavFile readwav(const std::string& path) {
  std::vector<unsigned char> b = support::readbytes(path);
  WavFile w;
  EXPECT_GE(b.size(), 44u);
  if (b.size() < 44) return w;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le(b, 4, 4), b.size() - 8);
  EXPECT_EQ(le(b, 20, 2), 1u);  // PCM
  w.channels = static_cast<int>(le(b, 22, 2));
  w.rate = static_cast<int>(le(b, 24, 4));
  w.bits = static_cast<int>(le(b, 34, 2));
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(le(b, 40, 4), b.size() - 44);
  for (size_t i = 44; i + 1 < b.size(); i += 2)
    w.samples.push_back(static_cast<int16_t>(le(b, i, 2)) / 32768.0f);
  return w;
}

using soundtest::PlayerTest;

TEST_F(PlayerTest, WavHoldsTheToneAtItsTimeAndPitch) {
  std::string path = ::testing::TempDir() + "sound_tone.wav";
  ASSERT_TRUE(pc::openwav(path));
  delay(100);
  playtone(440, 50);  // 50 units, about 494 ms
  delay(200);
  double end = pc::now();
  pc::closewav();

  WavFile w = readwav(path);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.bits, 16);
  EXPECT_NEAR(static_cast<double>(w.samples.size()), end * 44.1, 1.0);

  // Where the tone starts and stops, found from the samples.
  size_t first = 0, last = 0;
  for (size_t i = 0; i < w.samples.size(); i++)
    if (std::fabs(w.samples[i]) > 0.2f) {
      if (!first) first = i;
      last = i;
    }
  double startms = first / 44.1, lengthms = (last - first) / 44.1;
  EXPECT_NEAR(startms, 100, 0.5);
  EXPECT_NEAR(lengthms, 50 * pc::unitms, 1.5);
  // 1193280 / 440 = 2712, so 1193182 / 2712 Hz.
  EXPECT_NEAR(pitch(w.samples, first + 441, last - 441, 44100), pc::pitclock / 2712, 0.5);
  std::remove(path.c_str());
}

TEST_F(PlayerTest, WavFollowsTheChime) {
  std::string path = ::testing::TempDir() + "sound_chime.wav";
  ASSERT_TRUE(pc::openwav(path));
  chime();
  delay(50);
  pc::closewav();
  WavFile w = readwav(path);
  // Each tone's pitch, measured inside its stretch of time.
  struct Part {
    double fromms, toms;
    int divisor;
  };
  for (Part p : {Part{2, 48, 5424}, Part{52, 78, 3296}, Part{82, 98, 2983}}) {
    auto from = static_cast<size_t>(p.fromms * 44.1), to = static_cast<size_t>(p.toms * 44.1);
    EXPECT_NEAR(pitch(w.samples, from, to, 44100), pc::pitclock / p.divisor, pc::pitclock / p.divisor * 0.03)
        << p.fromms;
  }
  float tail = 0;
  for (size_t i = static_cast<size_t>(110 * 44.1); i < w.samples.size(); i++) tail = std::max(tail, std::fabs(w.samples[i]));
  EXPECT_LT(tail, 0.01f);
  std::remove(path.c_str());
}

}  // namespace

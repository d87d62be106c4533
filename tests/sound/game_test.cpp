// The sound of a whole run: the title tune as the game plays it, headless,
// written to the transcript and to --wav. The two must tell the same story:
// the transcript's pitches and times are found again in the WAV's samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "support/run.h"
#include "support/transcript.h"

namespace {

using Line = support::event;

std::vector<Line> readtranscript(const std::string& path) { return support::events(support::readfile(path)); }

std::vector<float> readwavsamples(const std::string& path, int& rate) {
  std::vector<unsigned char> b = support::readbytes(path);
  std::vector<float> out;
  if (b.size() < 44) return out;
  rate = b[24] | b[25] << 8 | b[26] << 16 | b[27] << 24;
  for (size_t i = 44; i + 1 < b.size(); i += 2) out.push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8) / 32768.0f);
  return out;
}

double pitch(const std::vector<float>& x, size_t from, size_t to, double rate) {
  size_t first = 0, last = 0, count = 0;
  for (size_t i = from + 1; i < to && i < x.size(); i++)
    if (x[i - 1] < 0 && x[i] >= 0) {
      if (count == 0) first = i;
      last = i;
      count++;
    }
  return count < 2 ? 0 : static_cast<double>(count - 1) * rate / static_cast<double>(last - first);
}

TEST(GameSound, TitleTuneInTranscriptAndWavAgree) {
  support::scratch dir;
  const std::string script = (dir / "script.txt").string(), transcript = (dir / "transcript.txt").string(),
                    wav = (dir / "sound.wav").string();
  support::writefile(script, "# the title tune for three seconds, then a key ends it\nwait 3000\nkey esc\n");
  // Among the pictures that ship.
  ASSERT_EQ(support::tilven(TILVEN_IMAGES_DIR, {"--headless", "--script", script, "--transcript", transcript,
                                                "--wav", wav})
                .status,
            0);

  std::vector<Line> lines = readtranscript(transcript);
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.back().text, "exit 0");
  double endms = lines.back().ms;

  // The tune's first notes: E2, G#2 and D3 as sixty-fourths (2 units each),
  // then E4 as a thirty-second (4 units), all legato.
  struct Change {
    double ms;
    bool on;
    int divisor;
  };
  std::vector<Change> changes;
  for (const Line& l : lines) {
    if (l.text == "speaker off") changes.push_back({l.ms, false, 0});
    else if (l.text.rfind("speaker on ", 0) == 0) changes.push_back({l.ms, true, std::stoi(l.text.substr(11))});
  }
  ASSERT_GE(changes.size(), 8u);
  const int divisors[] = {7232, 5736, 4058, 1810};
  const double units[] = {2, 2, 2, 4};
  for (int i = 0; i < 4; i++) {
    EXPECT_TRUE(changes[2 * i].on);
    EXPECT_EQ(changes[2 * i].divisor, divisors[i]) << "note " << i;
    EXPECT_FALSE(changes[2 * i + 1].on);
    EXPECT_NEAR((changes[2 * i + 1].ms - changes[2 * i].ms) / pc::unitms, units[i], 0.001) << "note " << i;
  }
  // The key ends the tune at the end of a string, after about three seconds.
  EXPECT_GT(changes.back().ms, 3000);
  EXPECT_LT(changes.back().ms, 3000 + 1000);

  int rate = 0;
  std::vector<float> samples = readwavsamples(wav, rate);
  ASSERT_EQ(rate, 44100);
  EXPECT_NEAR(samples.size() / 44.1, endms, 0.05);

  // Every note long enough to measure sounds at its pitch, where the
  // transcript puts it.
  int measured = 0;
  for (size_t i = 0; i + 1 < changes.size(); i++) {
    if (!changes[i].on || changes[i + 1].ms - changes[i].ms < 60) continue;
    auto from = static_cast<size_t>((changes[i].ms + 5) * 44.1), to = static_cast<size_t>((changes[i + 1].ms - 5) * 44.1);
    double want = pc::pitclock / changes[i].divisor;
    EXPECT_NEAR(pitch(samples, from, to, 44100), want, want * 0.02) << "note at " << changes[i].ms << " ms";
    measured++;
  }
  EXPECT_GT(measured, 10);
  // Before the first note and after the last, silence.
  for (size_t i = 0; i < static_cast<size_t>(changes.front().ms * 44.1) - 20; i++) ASSERT_EQ(samples[i], 0.0f) << i;
  float tail = 0;
  for (auto i = static_cast<size_t>((changes.back().ms + 30) * 44.1); i < samples.size(); i++)
    tail = std::max(tail, std::fabs(samples[i]));
  EXPECT_LT(tail, 0.01f);
}

}  // namespace

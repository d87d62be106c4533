// The window's audio path on a real clock, through SDL's disk audio driver
// (a device that writes its samples to a file at about the pace of a sound
// card): every change must land a little ahead of what the device has been
// given, never behind it and never far ahead, and the notes must come out
// whole, at their pitch, with the spacing the game gave them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/private/backend.h"
#include "platform/clock.h"
#include "host/headless/headless.h"
#include "host/sdl/audio.h"
#include "platform/speaker.h"
#include "sound/music.h"
#include "support/files.h"

namespace {

// Real time, as in a window, without a window.
class RealClock : public pc::Backend {
 public:
  double now() override {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }
  void wait(double ms) override {
    double from = now();
    std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double, std::milli>(from + ms)));
    pc::clockmoved(from, now());
  }
  void checkinput() override {}

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

double pitch(const std::vector<float>& x, size_t from, size_t to, double rate) {
  size_t first = 0, last = 0, count = 0;
  for (size_t k = from + 1; k < to && k < x.size(); k++)
    if (x[k - 1] < 0 && x[k] >= 0) {
      if (!count) first = k;
      last = k;
      count++;
    }
  return count < 2 ? 0 : (count - 1) * rate / static_cast<double>(last - first);
}

class Stamps : public pc::SpeakerSink {
 public:
  void speakerchange(const pc::SpeakerChange& c) override { (c.on ? ons : offs).push_back(c.ms); }
  std::vector<double> ons, offs;
};

TEST(WindowAudio, ChangesLandJustAheadOfTheDevice) {
  std::string file = ::testing::TempDir() + "sound_disk_audio.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setspeaker(0);
  pc::setbackend(std::make_unique<RealClock>());
  if (!pc::startaudio()) {
    pc::useendlessheadless();
    GTEST_SKIP() << "SDL has no disk audio driver here";
  }
  pc::stopaudio();
  Stamps stamps;
  pc::AudioTiming t;
  const int tones = 20;
  // A busy machine now and then holds the audio thread back for longer than
  // the limits below allow: the run is made again, up to three times, and
  // the last one counts.
  for (int run = 0; run < 3; run++) {
    stamps.ons.clear();
    stamps.offs.clear();
    ASSERT_TRUE(pc::startaudio());
    pc::addspeakersink(&stamps);
    for (int i = 0; i < tones; i++) {
      playtone(i % 2 ? 660 : 440, 5);  // about 49 ms on
      delay(40);
    }
    delay(100);
    t = pc::audiotiming();
    pc::stopaudio();
    pc::removespeakersink(&stamps);
    if (t.rate > 0 && t.minmarginms >= 1000.0 * 18 / t.rate - 1e-9 &&
        t.maxlatencyms <= 1000.0 * 2 * t.buffer / t.rate + 12 && t.lastjump < tones)
      break;
  }
  pc::useendlessheadless();

  ASSERT_GT(t.rate, 0);
  std::printf("window audio: %d Hz, %d-sample buffers, latency %.1f to %.1f ms, %d nudges, %d jumps\n", t.rate,
              t.buffer, t.minlatencyms, t.maxlatencyms, t.nudges, t.jumps);
  EXPECT_EQ(t.changes, 2 * tones);
  // Never in what the device already had (nor so close that a band-limited
  // edge would be cut), and never more than two buffers and a few
  // milliseconds from the change to its sound leaving the program.
  EXPECT_GE(t.minmarginms, 1000.0 * 18 / t.rate - 1e-9);
  EXPECT_LE(t.maxlatencyms, 1000.0 * 2 * t.buffer / t.rate + 12);

  // The notes in the device's samples.
  std::vector<unsigned char> b = support::readbytes(file);
  std::vector<float> x;
  for (size_t i = 0; i + 1 < b.size(); i += 2) x.push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8) / 32768.0f);
  struct Note {
    size_t from, to;
  };
  std::vector<Note> notes;
  const auto gap = static_cast<size_t>(t.rate / 100);
  size_t quiet = gap + 1;
  for (size_t i = 0; i < x.size(); i++) {
    if (std::fabs(x[i]) < 0.05f) {
      quiet++;
      continue;
    }
    if (quiet > gap) notes.push_back({i, i});
    notes.back().to = i;
    quiet = 0;
  }
  ASSERT_EQ(notes.size(), static_cast<size_t>(tones));
  ASSERT_EQ(stamps.ons.size(), static_cast<size_t>(tones));
  ASSERT_EQ(stamps.offs.size(), static_cast<size_t>(tones));
  // Every note keeps the length it was given (five units, or more when this
  // busy machine let the test oversleep), unless the device stalled or
  // raced (a jump) while it sounded; after the last jump, notes follow
  // at their spacing give or take a nudge of at most 5 ms that follows the
  // device's clock.
  int off = 0;
  for (int i = 0; i < tones; i++) {
    double ms = (notes[i].to - notes[i].from) * 1000.0 / t.rate;
    if (std::fabs(ms - (stamps.offs[i] - stamps.ons[i])) > 1.5) off++;
    double hz = pitch(x, notes[i].from + t.rate / 500, notes[i].to - t.rate / 500, t.rate);
    double want = pc::pitclock / (1193280 / (i % 2 ? 660 : 440));
    EXPECT_NEAR(hz, want, want * 0.02) << "note " << i;
    if (i + 1 < tones && 2 * i > t.lastjump) {
      double heard = (notes[i + 1].from - notes[i].from) * 1000.0 / t.rate;
      double given = stamps.ons[i + 1] - stamps.ons[i];
      EXPECT_GE(heard, given - 5.5) << "note " << i;
      EXPECT_LE(heard, given + 5.5) << "note " << i;
    }
  }
  EXPECT_LE(off, t.jumps) << "notes of the wrong length";
  EXPECT_LT(t.lastjump, tones) << "the device should have settled in the first half";
  std::remove(file.c_str());
}

}  // namespace

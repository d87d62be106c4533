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

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/sdl/audio.h"
#include "platform/speaker.h"
#include "sound/music.h"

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

class Stamps : public pc::SpeakerSink {
 public:
  void speakerchange(const pc::SpeakerChange& c) override {
    if (c.on) ons.push_back(c.ms);
  }
  std::vector<double> ons;
};

TEST(WindowAudio, ChangesLandJustAheadOfTheDevice) {
  std::string file = ::testing::TempDir() + "sound_disk_audio.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setspeaker(0);
  pc::setbackend(std::make_unique<RealClock>());
  if (!pc::startaudio()) {
    pc::usetestbackend();
    GTEST_SKIP() << "SDL has no disk audio driver here";
  }
  Stamps stamps;
  pc::addspeakersink(&stamps);
  const int tones = 20;
  for (int i = 0; i < tones; i++) {
    playtone(i % 2 ? 660 : 440, 5);  // about 49 ms on
    delay(40);
  }
  delay(100);
  pc::AudioTiming t = pc::audiotiming();
  pc::stopaudio();
  pc::removespeakersink(&stamps);
  pc::usetestbackend();

  ASSERT_GT(t.rate, 0);
  EXPECT_EQ(t.changes, 2 * tones);
  const double lookahead = 1000.0 * 18 / t.rate;  // the synthesiser's edge plus a margin
  EXPECT_GE(t.minaheadms, lookahead - 1e-9);
  // At most a buffer and a half plus a few milliseconds ahead.
  EXPECT_LE(t.maxaheadms, 1500.0 * t.buffer / t.rate + 8);
  std::printf("window audio: %d Hz, %d-sample buffers, changes %.1f to %.1f ms ahead, %d re-centrings\n", t.rate,
              t.buffer, t.minaheadms, t.maxaheadms, t.resyncs);

  // The notes in the device's samples: their number, pitch and spacing.
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> x;
  for (size_t i = 0; i + 1 < b.size(); i += 2) x.push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8) / 32768.0f);
  std::vector<size_t> onsets;
  size_t quiet = 0;
  for (size_t i = 0; i < x.size(); i++) {
    if (std::fabs(x[i]) < 0.05f) {
      quiet++;
      continue;
    }
    if (quiet > static_cast<size_t>(t.rate / 100)) onsets.push_back(i);
    quiet = 0;
  }
  ASSERT_EQ(onsets.size(), static_cast<size_t>(tones));
  ASSERT_EQ(stamps.ons.size(), static_cast<size_t>(tones));
  for (int i = 0; i + 1 < tones; i++) {
    double heard = (onsets[i + 1] - onsets[i]) * 1000.0 / t.rate;
    double given = stamps.ons[i + 1] - stamps.ons[i];
    // Following a late or early device may move a note by a little;
    // otherwise the spacing is exact.
    EXPECT_NEAR(heard, given, 1500.0 * t.buffer / t.rate + 4) << "note " << i;
  }
  for (int i = 0; i < tones; i++) {
    size_t from = onsets[i] + t.rate / 200, to = onsets[i] + t.rate * 45 / 1000;
    size_t first = 0, last = 0, count = 0;
    for (size_t k = from + 1; k < to && k < x.size(); k++)
      if (x[k - 1] < 0 && x[k] >= 0) {
        if (!count) first = k;
        last = k;
        count++;
      }
    ASSERT_GT(count, 2u);
    double hz = (count - 1) * static_cast<double>(t.rate) / (last - first);
    double want = pc::pitclock / (1193280 / (i % 2 ? 660 : 440));
    EXPECT_NEAR(hz, want, want * 0.03) << "note " << i;
  }
  std::remove(file.c_str());
}

}  // namespace

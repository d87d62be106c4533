// Shared helpers of the sound tests: a fresh player, a record of what the
// speaker did, and durations in music units.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/clock.h"
#include "host/headless/headless.h"
#include "platform/speaker.h"
#include "sound/music.h"
#include "support/files.h"
#include "support/transcript.h"

namespace soundtest {

// Every change the speaker reports, in order.
class Recorder : public pc::SpeakerSink {
 public:
  void speakerchange(const pc::SpeakerChange& c) override { changes.push_back(c); }
  std::vector<pc::SpeakerChange> changes;
};

// The player with its start values on a fresh virtual clock, the speaker
// silent, and a recorder listening.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setspeaker(0);
    pc::settickhandler(nullptr);
    pc::useendlessheadless();
    musicstate = {48, 45, 5, 200, 7, 0, 0, nullptr, 0, 0, nullptr};
    tunelength = 0;
    pc::addspeakersink(&recorder);
  }
  void TearDown() override {
    pc::removespeakersink(&recorder);
    setspeaker(0);
  }

  static double units(double ms) { return ms / pc::unitms; }

  Recorder recorder;
};

}  // namespace soundtest

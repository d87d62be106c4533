// The PC speaker as the program sees it through its ports. Port 0x61 gates
// timer channel 2 (bit 0) and lets its output reach the speaker (bit 1);
// port 0x43 takes the channel's control word and port 0x42 its divisor,
// low byte then high byte. Nothing here makes a sound: every change of what
// the speaker does is stamped with the clock and handed to the sinks (the
// transcript, the window's audio, a WAV file), which render it.
#include "platform/speaker.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/clock.h"
#include "platform/private/transcript.h"

namespace pc {
namespace {

// The transcript is always a listener; transcriptline does nothing when no
// transcript was asked for.
class TranscriptSink : public SpeakerSink {
 public:
  void speakerchange(const SpeakerChange& change) override {
    if (!change.on) {
      transcriptline("speaker off");
      return;
    }
    // A divisor of 0 means 65536 to the timer; write what the pitch is.
    unsigned divisor = change.divisor ? change.divisor : 65536u;
    char line[40];
    std::snprintf(line, sizeof line, "speaker on %u", divisor);
    transcriptline(line);
  }
};

struct SpeakerPorts {
  uint8_t port61 = 0;
  // Timer channel 2: the divisor in force, whether one was ever loaded, and
  // the low/high byte flip-flop of a count being written.
  uint16_t divisor = 0;
  bool loaded = false;
  bool waitinghigh = false;
  uint8_t lowbyte = 0;
  // What the sinks were last told.
  bool sounding = false;
  uint16_t sounddivisor = 0;
  double changed = -std::numeric_limits<double>::infinity();
};

SpeakerPorts& ports() {
  static SpeakerPorts p;
  return p;
}

std::vector<SpeakerSink*>& sinks() {
  static TranscriptSink transcript;
  static std::vector<SpeakerSink*> list{&transcript};
  return list;
}

// Compares what the speaker does now with what the sinks last heard and
// tells them of a difference.
void announce() {
  SpeakerPorts& p = ports();
  bool on = (p.port61 & 3) == 3 && p.loaded;
  if (on == p.sounding && (!on || p.divisor == p.sounddivisor)) return;
  p.sounding = on;
  p.sounddivisor = p.divisor;
  SpeakerChange change{now(), on, p.divisor};
  p.changed = change.ms;
  // A sink may remove itself while being told; walk a copy.
  std::vector<SpeakerSink*> list = sinks();
  for (SpeakerSink* s : list) s->speakerchange(change);
}

}  // namespace

void addspeakersink(SpeakerSink* sink) {
  auto& list = sinks();
  if (std::find(list.begin(), list.end(), sink) == list.end()) list.push_back(sink);
}

void removespeakersink(SpeakerSink* sink) {
  auto& list = sinks();
  list.erase(std::remove(list.begin(), list.end(), sink), list.end());
}

bool speakeron() { return ports().sounding; }

uint16_t speakerdivisor() { return ports().divisor; }

double speakerchanged() { return ports().changed; }

}  // namespace pc

void outportb(unsigned port, unsigned char value) {
  pc::SpeakerPorts& p = pc::ports();
  switch (port) {
    case 0x61:
      p.port61 = value;
      pc::announce();
      break;
    case 0x43:
      // Only channel 2 reaches the speaker. A control word for it starts a
      // new count: the old divisor stays in force until both bytes are in.
      if ((value >> 6) == 2) p.waitinghigh = false;
      break;
    case 0x42:
      if (!p.waitinghigh) {
        p.lowbyte = value;
        p.waitinghigh = true;
      } else {
        p.waitinghigh = false;
        p.divisor = static_cast<uint16_t>(p.lowbyte | (value << 8));
        p.loaded = true;
        pc::announce();
      }
      break;
    default:
      break;  // no other device of this PC sits on a port
  }
}

unsigned char inportb(unsigned port) {
  if (port == 0x61) return pc::ports().port61;
  return 0xFF;  // an open bus
}

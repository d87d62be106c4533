// The PC speaker: port 0x61 (bit 0 timer 2 gate, bit 1 speaker data) and
// timer channel 2 (ports 0x42 and 0x43). Every change is stamped with the
// clock and handed to the sinks: the transcript, the window's audio, a WAV file.
#pragma once
#include <cstdint>

void outportb(unsigned port, unsigned char value);
unsigned char inportb(unsigned port);

namespace pc {

constexpr double pitclock = 1193182.0;

struct SpeakerChange {
  double ms;         // when, on the clock in use
  bool on;           // both speaker bits set and a divisor loaded
  uint16_t divisor;  // timer 2 divisor (0 counts as 65536)
};

class SpeakerSink {
 public:
  virtual ~SpeakerSink() = default;
  virtual void speakerchange(const SpeakerChange& change) = 0;
};

void addspeakersink(SpeakerSink* sink);
void removespeakersink(SpeakerSink* sink);
bool speakeron();
uint16_t speakerdivisor();
// When the speaker last changed, on the clock in use (-infinity: never).
double speakerchanged();

}  // namespace pc

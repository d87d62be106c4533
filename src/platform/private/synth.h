// The speaker's sound rendered from its stamped changes: a square wave at
// the timer's pitch while it sounds, with band-limited edges so that high
// notes do not alias and a DC blocker so that switching it on and off does
// not thump. Shared by the window's audio and the WAV file, so both sound
// the same. Not thread-safe: the owner serialises changes and rendering.
#pragma once
#include "platform/private/internal.h"
#include <cstddef>
#include <cstdint>
#include <deque>

namespace pc {

class SpeakerSynth {
 public:
  // Samples on each side of an edge that its band-limited step touches.
  static constexpr int halfwidth = 16;

  explicit SpeakerSynth(double samplerate);

  // A change of the speaker at a sample position (fractional, counted from
  // the first sample rendered). Positions must not go back; a change that
  // comes after its position was rendered takes effect as soon as it can.
  void change(double at, bool on, uint16_t divisor);

  // Renders the next n samples. Changes up to position() + n + halfwidth
  // must have been given, or they will sound late.
  void render(int16_t* out, size_t n);
  void render(float* out, size_t n);  // -1 to 1

  int64_t position() const { return emitted_; }  // the next sample to render
  double samplerate() const { return rate_; }

  // Peak level of a sounding tone, as a fraction of full scale.
  static constexpr double level = 0.35;

 private:
  struct Pending {
    double at;
    bool on;
    uint16_t divisor;
  };
  static constexpr int ringsize = 128;  // a power of two above 2 * halfwidth + 1

  double next();  // the next sample, before scaling
  bool silent(size_t n) const;
  void skipsilence(size_t n);
  void generate(int64_t g);
  void step(double at, double delta);
  void start(double at, uint16_t divisor);

  double rate_;
  std::deque<Pending> pending_;
  float ring_[ringsize] = {};
  int64_t emitted_ = 0;    // next sample to hand out
  int64_t generated_ = 0;  // next sample whose naive level is not yet in the ring
  double last_ = 0;        // time of the last step, in samples
  // The square wave: sounding, its level (+1, -1, 0 silent), half a period
  // in samples and the time of its next edge.
  bool on_ = false;
  bool inaudible_ = false;  // pitch above half the sample rate: nothing to hear
  double level_ = 0;
  double half_ = 0;
  double nextedge_ = 0;
  // DC blocker.
  double dcin_ = 0, dcout_ = 0, dcpole_ = 0;
};

}  // namespace pc

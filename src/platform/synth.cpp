// Band-limited rendering of the speaker's square wave. Every edge of the
// wave (and every switch on or off) is a step; instead of jumping between
// two samples, a step is spread over a few samples on each side with a
// windowed-sinc shape, which removes the harmonics above half the sample
// rate that would otherwise fold back as audible aliasing. The steps are
// laid into a small ring of future samples, so rendering runs halfwidth
// samples ahead of the samples it hands out.
#include "platform/private/synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/speaker.h"

namespace pc {
namespace {

constexpr int phases = 128;  // table points per sample
constexpr double cutoff = 0.9;  // of half the sample rate: leaves room for the window's slope
constexpr double pi = 3.14159265358979323846;

// The band-limited step from -halfwidth to +halfwidth samples around the
// edge, rising smoothly from 0 to 1.
const std::vector<float>& steptable() {
  static const std::vector<float> table = [] {
    const int w = SpeakerSynth::halfwidth;
    const int n = 2 * w * phases + 1;
    std::vector<double> impulse(n);
    for (int i = 0; i < n; i++) {
      double x = static_cast<double>(i) / phases - w;
      double t = cutoff * x;
      double sinc = t == 0 ? 1.0 : std::sin(pi * t) / (pi * t);
      // Blackman window over the whole span.
      double u = static_cast<double>(i) / (n - 1);
      double window = 0.42 - 0.5 * std::cos(2 * pi * u) + 0.08 * std::cos(4 * pi * u);
      impulse[i] = cutoff * sinc * window;
    }
    // Integrate (trapezoids) into the step, normalised to end at exactly 1.
    std::vector<double> stepshape(n, 0.0);
    for (int i = 1; i < n; i++) stepshape[i] = stepshape[i - 1] + (impulse[i - 1] + impulse[i]) / 2;
    double total = stepshape[n - 1];
    std::vector<float> out(n + 1, 1.0f);
    for (int i = 0; i < n; i++) out[i] = static_cast<float>(stepshape[i] / total);
    return out;
  }();
  return table;
}

// The band-limited step minus the ideal one at x samples from the edge.
// The smooth step is interpolated and the jump taken off afterwards, so
// that no interpolation straddles the jump.
double residual(double x) {
  const std::vector<float>& table = steptable();
  double ideal = x >= 0 ? 1.0 : 0.0;
  double pos = (x + SpeakerSynth::halfwidth) * phases;
  if (pos <= 0) return 0.0;
  auto i = static_cast<size_t>(pos);
  if (i + 1 >= table.size()) return 0.0;
  double frac = pos - static_cast<double>(i);
  return table[i] + (table[i + 1] - table[i]) * frac - ideal;
}

}  // namespace

SpeakerSynth::SpeakerSynth(double samplerate) : rate_(samplerate) {
  steptable();  // built now rather than in an audio callback
  // Corner near 5 Hz: far below the speaker's lowest note, so tones keep
  // their shape, while an offset left by a tone cut mid-cycle fades quietly.
  dcpole_ = 1.0 - 2 * pi * 5.0 / samplerate;
}

void SpeakerSynth::change(double at, bool on, uint16_t divisor) {
  if (!pending_.empty()) at = std::max(at, pending_.back().at);
  pending_.push_back({at, on, divisor});
}

// Lays a step of delta at time at into the ring: the ideal step is in the
// naive levels, the ring takes the difference to the band-limited one.
void SpeakerSynth::step(double at, double delta) {
  last_ = at;
  if (delta == 0) return;
  auto first = static_cast<int64_t>(std::ceil(at - halfwidth));
  auto end = static_cast<int64_t>(std::ceil(at + halfwidth));
  for (int64_t k = first; k < end; k++)
    ring_[k & (ringsize - 1)] += static_cast<float>(delta * residual(static_cast<double>(k) - at));
}

// The wave starts high when the gate opens, as the timer's output does.
void SpeakerSynth::start(double at, uint16_t divisor) {
  double period = (divisor ? divisor : 65536.0) * rate_ / pitclock;
  half_ = period / 2;
  inaudible_ = period < 2.0;
  double target = inaudible_ ? 0.0 : 1.0;
  step(at, target - level_);
  level_ = target;
  nextedge_ = at + half_;
}

// Everything that happens up to sample g, then g's naive level.
void SpeakerSynth::generate(int64_t g) {
  const double gd = static_cast<double>(g);
  // Nothing may land on samples already handed out.
  const double earliest = std::max(last_, gd - 1 + 1e-6);
  for (;;) {
    double event = pending_.empty() ? HUGE_VAL : std::max(pending_.front().at, earliest);
    double edge = (on_ && !inaudible_) ? std::max(nextedge_, earliest) : HUGE_VAL;
    if (std::min(event, edge) > gd) break;
    if (edge <= event) {
      step(edge, -2 * level_);
      level_ = -level_;
      nextedge_ += half_;
      continue;
    }
    Pending p = pending_.front();
    pending_.pop_front();
    if (p.on && !on_) {
      on_ = true;
      start(event, p.divisor);
    } else if (p.on) {
      // A new pitch while sounding: the wave goes on from where it is and
      // takes the new half period from its next edge.
      double period = (p.divisor ? p.divisor : 65536.0) * rate_ / pitclock;
      bool wasinaudible = inaudible_;
      half_ = period / 2;
      inaudible_ = period < 2.0;
      if (wasinaudible && !inaudible_) start(event, p.divisor);
      else if (inaudible_ && !wasinaudible) {
        step(event, -level_);
        level_ = 0;
      }
    } else if (on_) {
      on_ = false;
      step(event, -level_);
      level_ = 0;
    }
  }
  ring_[g & (ringsize - 1)] += static_cast<float>(level_);
}

double SpeakerSynth::next() {
  while (generated_ <= emitted_ + halfwidth) generate(generated_++);
  float& slot = ring_[emitted_ & (ringsize - 1)];
  double x = slot;
  slot = 0;
  emitted_++;
  dcout_ = x - dcin_ + dcpole_ * dcout_;
  dcin_ = x;
  return dcout_ * level;
}

// The next n samples are silence, to the last bit of an int16 sample: no
// tone, no step still ringing, nothing due before they end, and what the DC
// blocker still holds is below half a step of the output.
bool SpeakerSynth::silent(size_t n) const {
  if (on_ || level_ != 0 || dcin_ != 0 || std::fabs(dcout_ * level * 32767.0) >= 0.25) return false;
  if (!pending_.empty() &&
      pending_.front().at <= static_cast<double>(emitted_ + static_cast<int64_t>(n) + 2 * halfwidth + 1))
    return false;
  for (float v : ring_)
    if (v != 0) return false;
  return true;
}

// Silence costs nothing to render: the audio device asks for it all the
// time a menu waits.
void SpeakerSynth::skipsilence(size_t n) {
  emitted_ += static_cast<int64_t>(n);
  generated_ = std::max(generated_, emitted_ + halfwidth + 1);
  dcout_ *= std::pow(dcpole_, static_cast<double>(n));
}

void SpeakerSynth::render(float* out, size_t n) {
  if (silent(n)) {
    std::fill(out, out + n, 0.0f);
    return skipsilence(n);
  }
  for (size_t i = 0; i < n; i++) out[i] = static_cast<float>(std::clamp(next(), -1.0, 1.0));
}

void SpeakerSynth::render(int16_t* out, size_t n) {
  if (silent(n)) {
    std::fill(out, out + n, int16_t{0});
    return skipsilence(n);
  }
  for (size_t i = 0; i < n; i++) {
    double v = std::clamp(next(), -1.0, 1.0) * 32767.0;
    out[i] = static_cast<int16_t>(std::lround(v));
  }
}

}  // namespace pc

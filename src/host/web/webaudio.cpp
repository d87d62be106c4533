// Changes arrive stamped with the game's clock; each is placed on the audio
// clock a fixed latency after the moment it happened. The two clocks run
// apart slowly, so the mapping is moved back into its window in the silences
// between notes (a note never changes length), and at once only when a
// change would land in samples already handed on. When the page is busy and
// nothing is handed on in time the page plays silence: the game never waits
// for sound.
// After a while of silence the audio clock is stopped, and started again by
// the next change: a browser's audio costs as much idle as playing. Silence
// is not handed on at all (the page plays silence where it has nothing),
// so while nothing sounds the page need not wake to feed it.
#include "host/web/webaudio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/private/synth.h"
#include "host/web/browser.h"

namespace pc {
namespace {

class WebAudioSink : public SpeakerSink {
 public:
  explicit WebAudioSink(int rate) : synth_(rate), rate_(rate) {
    base_ = std::floor(web::audioframe());
    offset_ = latency() - now() * rate_ / 1000.0;
    if (speakeron()) place(now(), true, speakerdivisor());
  }

  void speakerchange(const SpeakerChange& change) override {
    if (asleep_) {
      asleep_ = false;
      quietsince_ = -1;
      web::audiosleep(false);
    }
    feed(0);  // what led up to the change is handed on before it (when it runs low)
    place(change.ms, change.on, change.divisor);
    lastchangems_ = change.ms;
  }

  void feed(double quietuntil) {
    if (asleep_) return;
    double played = web::audioframe() - base_;  // the stream's position the audio clock is at
    int64_t from = synth_.position();
    // A top-up (no wait ahead) while what was handed on still lasts half
    // the latency is left to the next feed: a chunk of a few samples costs
    // the page as much as a long one, and every chunk is a join.
    if (quietuntil <= 0 && static_cast<double>(from) - played > latency() / 2) return;
    double target = played + latency() - least();
    // No change comes before quietuntil: rendered up to where it would land
    // (a second ahead at most).
    double ahead = quietuntil * rate_ / 1000.0 + offset_ - least();
    target = std::max(target, std::min(ahead, target + rate_));
    if (target <= static_cast<double>(from)) return;
    // After a long busy stretch, what is already past is not worth rendering
    // while the speaker sounds; silence is rendered whole, as it costs little.
    double most = sounding_ ? rate_ * 0.5 : rate_ * 60.0;
    size_t n = static_cast<size_t>(std::min(target - static_cast<double>(from), most));
    buffer_.resize(n);
    synth_.render(buffer_.data(), n);
    bool silent = std::all_of(buffer_.begin(), buffer_.end(), [](float v) { return std::fabs(v) < 1e-5f; });
    if (!silent) web::audiopush(buffer_.data(), static_cast<int>(n), base_ + static_cast<double>(from));
    heard(!sounding_ && silent && target > last_ + SpeakerSynth::halfwidth);
  }

  // A while of silence (below -100 dB) after the speaker went off: the
  // audio clock may stop until the next change.
  void heard(bool quiet) {
    double t = now();
    if (!quiet) {
      quietsince_ = -1;
    } else if (quietsince_ < 0) {
      quietsince_ = std::min(t, lastchangems_);  // silent since the speaker went off
    }
    if (quiet && t - quietsince_ >= sleepafterms) {
      asleep_ = true;
      web::audiosleep(true);
    }
  }

  double due(double t) const {
    if (asleep_) return std::numeric_limits<double>::infinity();
    // Silent and past the last change: nothing to feed until the next one,
    // but for letting the audio clock stop.
    double rendered = static_cast<double>(synth_.position());
    if (!sounding_ && quietsince_ >= 0 && rendered > last_ + SpeakerSynth::halfwidth)
      return std::max(1.0, quietsince_ + sleepafterms - t);
    double left = rendered - (web::audioframe() - base_);
    return std::max(1.0, left * 1000.0 / rate_ - feedmarginms);
  }

 private:
  static constexpr double sleepafterms = 2000;
  static constexpr double feedmarginms = 30;  // a late timer, a busy frame
  double latency() const { return rate_ * 0.08; }
  static double least() { return SpeakerSynth::halfwidth + 2.0; }

  void place(double ms, bool on, uint16_t divisor) {
    double at = ms * rate_ / 1000.0 + offset_;
    double expected = web::audioframe() - base_ + latency();
    double earliest = static_cast<double>(synth_.position()) + least();
    const double jitter = rate_ * 0.01;  // the audio clock moves in blocks
    const double maxstep = rate_ * 0.005;
    double shift = 0;
    if (at < earliest || at > expected + rate_ * 0.05) {
      shift = expected - at;
    } else if (on && !sounding_ && std::fabs(expected - at) > jitter) {
      shift = std::clamp(expected - at, -maxstep, maxstep);
    }
    offset_ += shift;
    at = std::max({at + shift, earliest, last_});
    last_ = at;
    sounding_ = on;
    synth_.change(at, on, divisor);
  }

  SpeakerSynth synth_;
  double rate_;
  double base_ = 0;    // the audio clock's frame at the stream's first sample
  double offset_ = 0;  // stream position of the game clock's 0
  double last_ = 0;
  bool sounding_ = false;
  bool asleep_ = false;
  double quietsince_ = -1;  // game clock ms, or -1 while sound is heard
  double lastchangems_ = 0;  // game clock ms of the speaker's last change
  std::vector<float> buffer_;
};

std::unique_ptr<WebAudioSink> sink;

}  // namespace

bool startwebaudio() {
  if (sink) return true;
  int rate = web::audiorate();
  if (rate <= 0) return false;
  sink = std::make_unique<WebAudioSink>(rate);
  addspeakersink(sink.get());
  return true;
}

void stopwebaudio() {
  if (!sink) return;
  removespeakersink(sink.get());
  sink.reset();
}

void feedwebaudio(double quietuntil) {
  if (sink) sink->feed(quietuntil);
}

double webaudiodue(double now) {
  return sink ? sink->due(now) : std::numeric_limits<double>::infinity();
}

}  // namespace pc

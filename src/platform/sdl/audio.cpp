// The speaker through SDL audio. Changes arrive on the game's thread,
// stamped with the clock; the audio callback renders them at the sample
// that corresponds to their time plus a small fixed latency. The device's
// sample clock and the system clock run apart slowly, so each change checks
// how far ahead of the device it lands and, when that has wandered out of
// its window, shifts the mapping back to the middle of it.
#include "platform/sdl/audio.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/synth.h"

namespace pc {
namespace {

struct Change {
  double at;
  bool on;
  uint16_t divisor;
};

class AudioSink : public SpeakerSink {
 public:
  AudioSink(double rate, int buffersamples) : synth_(rate), rate_(rate), buffer_(buffersamples) {
    // A change lands this many samples ahead of what the device was last
    // given: one buffer for the callback's granularity plus a little slack,
    // about 25 ms in all at usual buffer sizes.
    latency_ = buffer_ + rate * 0.012;
    startms_ = now();
    offset_ = latency_;
    if (speakeron()) pending_.push_back({offset_, true, speakerdivisor()});
  }

  void speakerchange(const SpeakerChange& change) override {
    double at = (change.ms - startms_) * rate_ / 1000.0 + offset_;
    double rendered = static_cast<double>(rendered_.load());
    double ahead = at - rendered;
    // Right after a callback a change is latency ahead; just before the next
    // one, a buffer less. Outside that (with some tolerance), re-centre.
    double tolerance = buffer_ / 2.0 + rate_ * 0.005;
    if (ahead < latency_ - buffer_ - tolerance || ahead > latency_ + tolerance) {
      double target = rendered + latency_ - buffer_ / 2.0;
      offset_ += target - at;
      at = target;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pending_.empty() && at < pending_.back().at) at = pending_.back().at;
    pending_.push_back({at, change.on, change.divisor});
  }

  void fill(int16_t* out, size_t n) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const Change& c : pending_) synth_.change(c.at, c.on, c.divisor);
      pending_.clear();
    }
    synth_.render(out, n);
    rendered_.store(synth_.position());
  }

 private:
  SpeakerSynth synth_;  // touched only by the callback (and before it starts)
  double rate_;
  int buffer_;
  double latency_ = 0;
  double startms_ = 0;
  double offset_ = 0;  // samples added to a change's time since start
  std::atomic<int64_t> rendered_{0};
  std::mutex mutex_;
  std::vector<Change> pending_;
};

SDL_AudioDeviceID device = 0;
std::unique_ptr<AudioSink> sink;
// The callback's view of the sink: silence until it exists.
std::atomic<AudioSink*> active{nullptr};

void SDLCALL callback(void*, Uint8* stream, int len) {
  AudioSink* s = active.load();
  if (!s) {
    SDL_memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  s->fill(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t));
}

}  // namespace

bool startaudio() {
  if (device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "tilven: no sound (%s)\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = callback;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    std::fprintf(stderr, "tilven: no sound (%s)\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The sink is made for the rate and buffer that the device granted.
  sink = std::make_unique<AudioSink>(have.freq, have.samples);
  active.store(sink.get());
  addspeakersink(sink.get());
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void stopaudio() {
  if (!device) return;
  removespeakersink(sink.get());
  SDL_CloseAudioDevice(device);  // waits for a callback in progress
  active.store(nullptr);
  device = 0;
  sink.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace pc

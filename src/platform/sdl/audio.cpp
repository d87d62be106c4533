// The speaker through SDL audio. Changes arrive on the game's thread,
// stamped with the clock; the audio callback renders them at the sample
// that corresponds to their time plus a small fixed latency. The device's
// sample clock and the system clock run apart slowly, so each change checks
// how far ahead of the device it lands and, when that has wandered out of
// its window, shifts the mapping back to the middle of it.
#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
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
    // A change lands this far ahead of the end of what the device has been
    // given: a buffer, since that end moves in steps of a buffer, plus a
    // few milliseconds so that the band-limited edges are never cut short.
    latency_ = buffer_ + std::max(rate * 0.004, SpeakerSynth::halfwidth + 2.0);
    tolerance_ = buffer_ / 2.0 + rate * 0.003;
    startms_ = now();
    offset_ = latency_;
    timing_.rate = static_cast<int>(rate);
    timing_.buffer = buffersamples;
    if (speakeron()) pending_.push_back({offset_, true, speakerdivisor()});
  }

  void speakerchange(const SpeakerChange& change) override {
    std::lock_guard<std::mutex> lock(mutex_);
    double at = (change.ms - startms_) * rate_ / 1000.0 + offset_;
    double ahead = at - static_cast<double>(rendered_);
    // Right after a callback a change is latency ahead; just before the next
    // one, a buffer less. When the device's clock has drifted out of that
    // window (or the device started late), move the mapping back just
    // inside it: a shift of the drift alone, too small to hear.
    const double margin = rate_ * 0.001;
    double low = std::max(latency_ - buffer_ - tolerance_, SpeakerSynth::halfwidth + 2.0);
    double high = latency_ + tolerance_;
    double shift = 0;
    if (ahead < low) shift = std::min(low + margin, latency_ - buffer_ / 2.0) - ahead;
    else if (ahead > high) shift = std::max(high - margin, latency_ - buffer_ / 2.0) - ahead;
    if (shift != 0) {
      offset_ += shift;
      at += shift;
      timing_.resyncs++;
    }
    if (!pending_.empty() && at < pending_.back().at) at = pending_.back().at;
    pending_.push_back({at, change.on, change.divisor});
    record(at - static_cast<double>(rendered_));
  }

  void fill(int16_t* out, size_t n) {
    {
      // Taking the changes and moving the end of what was given happen
      // together, so a change never falls into a buffer already rendering.
      std::lock_guard<std::mutex> lock(mutex_);
      for (const Change& c : pending_) synth_.change(c.at, c.on, c.divisor);
      pending_.clear();
      rendered_ = synth_.position() + static_cast<int64_t>(n);
    }
    synth_.render(out, n);
  }

  AudioTiming timing() {
    std::lock_guard<std::mutex> lock(mutex_);
    return timing_;
  }

 private:
  void record(double ahead) {
    double ms = ahead * 1000.0 / rate_;
    if (timing_.changes == 0 || ms < timing_.minaheadms) timing_.minaheadms = ms;
    if (timing_.changes == 0 || ms > timing_.maxaheadms) timing_.maxaheadms = ms;
    timing_.changes++;
  }

  SpeakerSynth synth_;  // rendered only by the callback
  double rate_;
  int buffer_;
  double latency_ = 0, tolerance_ = 0;
  double startms_ = 0;
  double offset_ = 0;  // samples added to a change's time since start
  std::mutex mutex_;   // guards everything below
  int64_t rendered_ = 0;  // end of the samples handed to the device
  std::vector<Change> pending_;
  AudioTiming timing_;
};

SDL_AudioDeviceID device = 0;
// A plain pointer on purpose: a program that exits without stopaudio (the
// X server gone, say) must not destroy the sink under a running callback.
AudioSink* sink = nullptr;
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
  sink = new AudioSink(have.freq, have.samples);
  active.store(sink);
  addspeakersink(sink);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

AudioTiming audiotiming() { return sink ? sink->timing() : AudioTiming{}; }

void stopaudio() {
  if (!device) return;
  removespeakersink(sink);
  SDL_CloseAudioDevice(device);  // waits for a callback in progress
  active.store(nullptr);
  device = 0;
  delete sink;
  sink = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace pc

// The speaker through SDL audio. Changes arrive on the game's thread,
// stamped with the clock; the audio callback renders them at the sample
// that corresponds to their time plus a small fixed latency. The device's
// sample clock and the system clock run apart slowly, so each change checks
// how far ahead of the device it lands and, when that has wandered out of
// its window, moves the mapping back, in the silences between notes.
#include "host/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/private/synth.h"

namespace pc {
namespace {

void wakedevice();

struct Change {
  double at;
  bool on;
  uint16_t divisor;
};

class AudioSink : public SpeakerSink {
 public:
  AudioSink(double rate, int buffersamples) : synth_(rate), rate_(rate), buffer_(buffersamples) {
    startms_ = now();
    offset_ = latency();
    sounding_ = speakeron();
    timing_.rate = static_cast<int>(rate);
    if (speakeron()) pending_.push_back({offset_, true, speakerdivisor()});
  }

  void speakerchange(const SpeakerChange& change) override {
    if (change.on) wakedevice();
    std::lock_guard<std::mutex> lock(mutex_);
    lastchange_ = change.ms;
    double at = (change.ms - startms_) * rate_ / 1000.0 + offset_;
    // Where the device is now: the start of the last buffer it took, plus
    // the time since, but never past what it has been given.
    double front = static_cast<double>(rendered_);
    if (lastfill_ != 0) {
      double since = static_cast<double>(SDL_GetPerformanceCounter() - lastfill_) / frequency_;
      front = std::min(static_cast<double>(chunkstart_) + since * rate_, front);
    }
    double ahead = at - front;
    // A change should sound latency after now. The device's clock drifts
    // from ours (slowly for a sound card, quickly for a busy software
    // device), and the mapping follows it: a note that starts after a
    // silence may start up to maxstep earlier or later than stamped, which
    // keeps every note's length. Only a change that would land in what the
    // device already has, or far too late, moves at once.
    const double least = SpeakerSynth::halfwidth + 2.0;
    const double latency = this->latency();
    const double jitter = rate_ * 0.003;  // callbacks come a little early or late
    const double maxstep = rate_ * 0.005;
    double shift = 0;
    if (at < static_cast<double>(rendered_) + least || ahead > latency + static_cast<double>(buffer_) + jitter) {
      shift = latency - ahead;
      if (at + shift < static_cast<double>(rendered_) + least) shift = static_cast<double>(rendered_) + least - at;
      timing_.jumps++;
      timing_.lastjump = timing_.changes;
    } else if (change.on && !sounding_ && std::fabs(ahead - latency) > jitter) {
      shift = std::clamp(latency - ahead, -maxstep, maxstep);
      if (at + shift < static_cast<double>(rendered_) + least) shift = static_cast<double>(rendered_) + least - at;
      timing_.nudges++;
    }
    offset_ += shift;
    at += shift;
    sounding_ = change.on;
    if (!pending_.empty() && at < pending_.back().at) at = pending_.back().at;
    pending_.push_back({at, change.on, change.divisor});
    record((at - front) * 1000.0 / rate_, (at - static_cast<double>(rendered_)) * 1000.0 / rate_);
  }

  void fill(int16_t* out, size_t n) {
    {
      // Taking the changes and moving the end of what was given happen
      // together, so a change never falls into a buffer already rendering.
      std::lock_guard<std::mutex> lock(mutex_);
      for (const Change& c : pending_) synth_.change(c.at, c.on, c.divisor);
      pending_.clear();
      chunkstart_ = synth_.position();
      rendered_ = chunkstart_ + static_cast<int64_t>(n);
      lastfill_ = SDL_GetPerformanceCounter();
      if (static_cast<int64_t>(n) > buffer_) buffer_ = static_cast<int64_t>(n);
    }
    synth_.render(out, n);
  }

  // Nothing has sounded or changed for ms milliseconds.
  bool silentfor(double nowms, double ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    return !sounding_ && pending_.empty() && nowms - lastchange_ >= ms;
  }

  // The device was let go and is taken up again: it starts from nothing,
  // so the next change finds it far behind and moves the mapping.
  void restarted() {
    std::lock_guard<std::mutex> lock(mutex_);
    lastfill_ = 0;
  }

  AudioTiming timing() {
    std::lock_guard<std::mutex> lock(mutex_);
    AudioTiming t = timing_;
    t.buffer = static_cast<int>(buffer_);
    return t;
  }

 private:
  // How long after it happens a change sounds: a buffer, since the device
  // takes its samples a buffer at a time, plus a few milliseconds so that
  // a change never lands in what the device already has, even when the
  // device comes for its samples a few milliseconds early.
  double latency() const {
    return static_cast<double>(buffer_) + rate_ * 0.008;
  }

  void record(double latencyms, double marginms) {
    if (timing_.changes == 0 || latencyms < timing_.minlatencyms) timing_.minlatencyms = latencyms;
    if (timing_.changes == 0 || latencyms > timing_.maxlatencyms) timing_.maxlatencyms = latencyms;
    if (timing_.changes == 0 || marginms < timing_.minmarginms) timing_.minmarginms = marginms;
    timing_.changes++;
  }

  SpeakerSynth synth_;  // rendered only by the callback
  double rate_;
  double startms_ = 0;
  double lastchange_ = 0;
  double offset_ = 0;  // samples added to a change's time since start
  bool sounding_ = false;
  std::mutex mutex_;   // guards everything below
  int64_t rendered_ = 0;  // end of the samples handed to the device
  int64_t buffer_;        // samples the device takes at a time
  int64_t chunkstart_ = 0;  // start of the samples it took last
  Uint64 lastfill_ = 0;     // when it took them
  double frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  std::vector<Change> pending_;
  AudioTiming timing_;
};

SDL_AudioDeviceID device = 0;
SDL_AudioSpec granted{};  // what the device gave when it was first opened
bool letgo = false;       // closed for silence, to be opened at the next tone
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

// Opens the device again with the rate and buffer the sink was made for.
void wakedevice() {
  if (!letgo) return;
  letgo = false;
  SDL_AudioSpec want = granted, have{};
  want.callback = callback;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return;  // silent from here on, as without a device
  sink->restarted();
  SDL_PauseAudioDevice(device, 0);
}

}  // namespace

void audioidle(double nowms) {
  if (!device || !sink || !sink->silentfor(nowms, audioidlems)) return;
  SDL_CloseAudioDevice(device);  // waits for a callback in progress
  device = 0;
  letgo = true;
}

bool startaudio() {
  if (device || letgo) return true;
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
  granted = have;
  sink = new AudioSink(have.freq, have.samples);
  active.store(sink);
  addspeakersink(sink);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

AudioTiming audiotiming() { return sink ? sink->timing() : AudioTiming{}; }

void stopaudio() {
  if (!device && !letgo) return;
  letgo = false;
  removespeakersink(sink);
  if (device) SDL_CloseAudioDevice(device);  // waits for a callback in progress
  active.store(nullptr);
  device = 0;
  delete sink;
  sink = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace pc

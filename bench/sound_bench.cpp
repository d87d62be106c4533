// Sound: how fast the speaker's sound renders (it must stay far ahead of
// real time in an audio callback) and what a whole tune costs the player.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/headless/headless.h"
#include "platform/private/synth.h"
#include "sound/music.h"
#include "sound/tunes.h"

namespace {

// One second of a steady tone; items are samples.
void BM_SynthTone(benchmark::State& state) {
  const auto divisor = static_cast<uint16_t>(state.range(0));
  std::vector<int16_t> out(44100);
  for (auto _ : state) {
    pc::SpeakerSynth s(44100);
    s.change(0, true, divisor);
    s.render(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_SynthTone)->Arg(32250)->Arg(2712)->Arg(604)->Arg(40);

// One second of sixty-fourth notes (20 ms each, switched on and off), the
// busiest thing the tunes do.
void BM_SynthArpeggio(benchmark::State& state) {
  std::vector<int16_t> out(44100);
  const uint16_t chord[] = {2712, 2281, 1810, 1356};
  for (auto _ : state) {
    pc::SpeakerSynth s(44100);
    for (int i = 0; i < 50; i++) {
      s.change(i * 882.0, true, chord[i % 4]);
      s.change(i * 882.0 + 870, false, chord[i % 4]);
    }
    s.render(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_SynthArpeggio);

// The whole title tune through the player on the virtual clock: parsing,
// speaker changes and clock steps, without any rendering.
void BM_PlayTitleTune(benchmark::State& state) {
  pc::useendlessheadless();
  for (auto _ : state) {
    musicstate = {48, 45, 5, 200, 7, 0, 0, nullptr, 0, 0, nullptr};
    for (const char* s : titletune) playtune(s);
  }
  state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(BM_PlayTitleTune)->Unit(benchmark::kMillisecond);

}  // namespace

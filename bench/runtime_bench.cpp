// How fast a headless run gets through time: a poll of the keyboard that
// finds nothing, and a script played key by key.
#include <benchmark/benchmark.h>

#include <string>

#include "host/headless/headless.h"
#include "platform/keyboard.h"
#include "host/script.h"

namespace {

// One empty check: the virtual clock moves by a millisecond. A second of
// polling costs 1000 of these.
void BM_HeadlessEmptyPoll(benchmark::State& state) {
  pc::useendlessheadless();
  for (auto _ : state) benchmark::DoNotOptimize(bioskey(1));
}
BENCHMARK(BM_HeadlessEmptyPoll);

// Parsing and playing a script of typed keys, each read as the game reads it.
void BM_ScriptTypedAndRead(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 100; i++) text += "type The quick brown fox\nwait 10\n";
  for (auto _ : state) {
    pc::useendlessheadless();
    pc::testscript(text);
    while (!pc::testscriptdone()) {
      if (bioskey(1)) bioskey(0);
    }
  }
  state.SetItemsProcessed(state.iterations() * 100 * 19);
}
BENCHMARK(BM_ScriptTypedAndRead);

}  // namespace

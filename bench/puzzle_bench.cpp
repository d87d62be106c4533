// A whole MASTER puzzle on TILVEN.GRF, headless, from the start prompt to the
// banner: the look-alike search, the page-1 copy, the scramble, and every
// key of a planned solution through the real play loop.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/screeninfo.h"
#include "game/board.h"
#include "state/gamestate.h"
#include "game/play.h"
#include "game/score.h"
#include "game/start.h"
#include "pictures/loadpicture.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "host/options.h"
#include "support/backend.h"
#include "support/planner.h"
#include "support/run.h"

namespace {

constexpr unsigned seed = 9;

// A screen with the picture drawn and the buffers of a MASTER puzzle taken.
void prepare() {
  pc::useendlessheadless();
  pc::Options o = pc::options();
  o.seed = seed;
  pc::setoptions(o);
  support::startvideo("V");
  gamestate.mouseinuse = 0;
  gamestate.soundon = 1;
  gamestate.picturesource = 1;
  gamestate.level = 4;
  gamestate.picturename = "TILVEN.GRF";
  gamestate.selected = gamestate.puzzleover = 0;
  gamestate.cursorcol = gamestate.cursorrow = 0;
  setgrid(4);
  allocimages();
  loadpicture("TILVEN.GRF");
}

void finish() {
  releaseimages();
  closegraph();
}

// The keys that solve the board the seed gives, planned as the whole-game
// tests plan them: each exchange brings a piece home.
std::string plannedkeys(const std::filesystem::path& dir) {
  plan::player p(plan::scrambled(dir, seed, "V", 4), false);
  p.solve();
  return p.lines();
}

void BM_MasterPuzzleToBanner(benchmark::State& state) {
  support::workfolder dir("bench");
  dir.addpicture("TILVEN.GRF");
  std::string keys = "key space\nwait 10\n" + plannedkeys(dir);

  int scores = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    pc::testscript(keys);
    state.ResumeTiming();

    startpuzzle();
    gamestate.score = 1000;
    gamestate.swaps = gamestate.views = 0;
    showstatus();
    while (gamestate.puzzleover == 0) {
      if (playinput() == 1) gamestate.newpicture = checksolved();
      if (gamestate.puzzleover == 0) blinkcursor();
    }
    scores += gamestate.score;

    state.PauseTiming();
    finish();
    state.ResumeTiming();
  }
  state.counters["score"] = benchmark::Counter(scores, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MasterPuzzleToBanner)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same puzzle played by the built game as a process, from its start
// through the title, the picker and the menus to the banner.
void BM_MasterPuzzleProcess(benchmark::State& state) {
  support::scratch dir("bench");
  dir.addpicture("TILVEN.GRF");
  // Title, the one picture, LEVEL, MASTER, START, the start prompt; then play.
  support::writefile(dir / "play.txt", plan::opening(false, 4) + plannedkeys(dir));
  const std::vector<std::string> args = {"--headless", "--no-mouse", "--seed", std::to_string(seed),
                                         "--script", "play.txt", "--transcript", "t.txt"};
  for (auto _ : state) {
    if (support::tilven(dir, args).status != 0) state.SkipWithError("the run failed");
  }
  if (support::readfile(dir / "t.txt").find("\"LEVEL 5, SCORE 1000\"") == std::string::npos)
    state.SkipWithError("no banner");
}
BENCHMARK(BM_MasterPuzzleProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A whole MASTER puzzle on TILVEN.GRF, headless, from the start prompt to the
// banner: the look-alike search, the page-1 copy, the scramble, and every
// key of a planned solution through the real play loop.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/screeninfo.h"
#include "game/board.h"
#include "game/gamestate.h"
#include "game/puzzle.h"
#include "pictures/loadpicture.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/options.h"

namespace {

constexpr unsigned seed = 9;

// A screen with the picture drawn and the buffers of a MASTER puzzle taken.
void prepare() {
  pc::usetestbackend();
  pc::Options o = pc::options();
  o.seed = seed;
  pc::setoptions(o);
  char prog[] = "tilven";
  char letter[] = "V";
  char* argv[] = {prog, letter, nullptr};
  videosetup(2, argv);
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

// The keys that solve the board the seed gives: each exchange brings a
// piece home, cursor moves diagonal first.
std::string plannedkeys() {
  prepare();
  pc::testscript("key space\n");
  startpuzzle();
  int n = gridcols * gridrows;
  std::vector<int16_t> home(n), piece(n);
  for (int i = 0; i < n; i++) {
    home[i] = squares[i % gridcols][i / gridcols].home;
    piece[i] = squares[i % gridcols][i / gridcols].piece;
  }
  finish();

  std::string keys = "key space\nwait 10\n";
  int col = 0, row = 0;
  auto select = [&](int pos) {
    int c = pos % gridcols, r = pos / gridcols;
    static const char* names[3][3] = {{"home", "up", "pgup"}, {"left", "", "right"}, {"end", "down", "pgdn"}};
    while (col != c || row != r) {
      int dc = (c > col) - (c < col), dr = (r > row) - (r < row);
      keys += std::string("key ") + names[dr + 1][dc + 1] + "\n";
      col += dc;
      row += dr;
    }
    keys += "key space\n";
  };
  for (int t = 0; t < n; t++) {
    if (piece[t] == home[t]) continue;
    for (int s = t + 1; s < n; s++) {
      if (piece[s] == home[t]) {
        select(s);
        select(t);
        std::swap(piece[s], piece[t]);
        break;
      }
    }
  }
  return keys;
}

void BM_MasterPuzzleToBanner(benchmark::State& state) {
  auto cwd = std::filesystem::current_path();
  auto dir = std::filesystem::temp_directory_path() / ("tilven-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "TILVEN.GRF", dir / "TILVEN.GRF",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::current_path(dir);
  std::string keys = plannedkeys();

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
  std::filesystem::current_path(cwd);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MasterPuzzleToBanner)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same puzzle played by the built game as a process, from its start
// through the title, the picker and the menus to the banner.
void BM_MasterPuzzleProcess(benchmark::State& state) {
  auto exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tilven";
  if (!std::filesystem::exists(exe)) {
    state.SkipWithError("the game is not built next to the benchmarks");
    return;
  }
  auto cwd = std::filesystem::current_path();
  auto dir = std::filesystem::temp_directory_path() / ("tilven-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "TILVEN.GRF", dir / "TILVEN.GRF",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::current_path(dir);
  // Title, the one picture, LEVEL, MASTER, START; then the start prompt on.
  std::string script =
      "key space\nwait 100\nkey enter\nwait 100\nkey down\nkey down\nkey down\nkey enter\n"
      "key down\nkey down\nkey down\nkey enter\nkey enter\nwait 100\n" +
      plannedkeys();
  std::ofstream(dir / "play.txt") << script;
  std::string cmd = "'" + exe.string() + "' --headless --no-mouse --seed " + std::to_string(seed) +
                    " --script play.txt --transcript t.txt >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("the run failed");
  }
  std::ifstream in(dir / "t.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.find("\"LEVEL 5, SCORE 1000\"") == std::string::npos) state.SkipWithError("no banner");
  std::filesystem::current_path(cwd);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MasterPuzzleProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

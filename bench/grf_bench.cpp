// drawgrf on the default picture at 640 x 350: header, outline and fills.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "devices/screeninfo.h"
#include "pictures/grf.h"
#include "platform/graphics.h"
#include "host/tools.h"
#include "support/backend.h"

namespace {

void openscreen(char letter) {
  pc::usepreview();
  support::startvideo(std::string(1, letter));
}

// The name is a bare file name, so the process has to stand in the images folder while drawgrf
// runs. If that folder cannot be entered, the benchmark is marked as skipped and nothing is timed.
void drawpicture(benchmark::State& state, char letter, const char* name) {
  openscreen(letter);
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr || chdir(TILVEN_IMAGES_DIR) != 0) {
    state.SkipWithError("cannot enter the images folder");
    return;
  }
  // Opening the screen and changing folder stay outside the timing; each pass draws over the
  // picture the last one left.
  for (auto _ : state)
    drawgrf(name, name, static_cast<int16_t>(screeninfo.backcolour), static_cast<int16_t>(screeninfo.maxcolour),
            static_cast<int16_t>(screeninfo.xscale), static_cast<uint8_t>(screeninfo.yscale), screeninfo.colourclass);
  // The current folder belongs to the whole process, so without this the next benchmark would
  // start in the images folder.
  if (chdir(cwd) != 0) state.SkipWithError("cannot go back");
  closegraph();
}

void BM_DrawGrfTilven640x350(benchmark::State& state) { drawpicture(state, 'V', "TILVEN.GRF"); }
void BM_DrawGrfTilvenCga(benchmark::State& state) { drawpicture(state, 'C', "TILVEN.GRF"); }
void BM_DrawGrfTown640x350(benchmark::State& state) { drawpicture(state, 'V', "TOWN.GRF"); }

}  // namespace

BENCHMARK(BM_DrawGrfTilven640x350)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGrfTilvenCga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGrfTown640x350)->Unit(benchmark::kMillisecond);

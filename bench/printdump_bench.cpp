// Speed of PRINT: reading a whole 640x350 screen back into printer bytes
// and handing them to a port (a file, so no device's pace is measured).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "devices/printdump.h"
#include "platform/graphics.h"
#include "support/backend.h"
#include "platform/printer.h"

namespace {

void BM_WholeScreenDump(benchmark::State& state) {
  support::usetestbackend();
  int d = VGA, m = VGAMED;
  initgraph(&d, &m, "");
  graphresult();
  setfillstyle(SOLID_FILL, getmaxcolor());
  bar(0, 0, getmaxx(), getmaxy());
  for (int y = 0; y < 350; y += 5) {
    setcolor(0);
    line(0, y, 639, 349 - y);
  }
  char name[] = "/tmp/tilvenbenchXXXXXX";
  int fd = mkstemp(name);
  close(fd);
  pc::setprintertarget(0, name);
  for (auto _ : state) {
    benchmark::DoNotOptimize(printscreen(0, 0, 639, 349, 0));
    state.PauseTiming();
    truncate(name, 0);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * 28469);
  pc::setprintertarget(0, "/dev/null");
  std::remove(name);
  closegraph();
}
BENCHMARK(BM_WholeScreenDump)->Unit(benchmark::kMillisecond);

}  // namespace

// Speed of the graphics operations the game leans on: exchanging squares,
// filling whole pictures, and turning a page into RGB for the window.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "host/scaler.h"
#include "support/backend.h"
#include "platform/private/screen.h"

namespace {

void openvga() {
  support::usetestbackend();
  int d = VGA, m = VGAMED;
  initgraph(&d, &m, "");
  graphresult();
}

void drawsomething() {
  for (int y = 0; y < 350; y += 7) {
    setcolor(y & 15);
    line(0, y, 639, 349 - y);
  }
}

// One square of a 3x3 grid on a 640x350 screen, copied out and back.
void BM_SquareGetPut(benchmark::State& state) {
  openvga();
  drawsomething();
  std::vector<uint8_t> buf(imagesize(0, 0, 213, 111));
  for (auto _ : state) {
    getimage(213, 112, 426, 223, buf.data());
    putimage(0, 0, buf.data(), COPY_PUT);
    benchmark::ClobberMemory();
  }
  closegraph();
}
BENCHMARK(BM_SquareGetPut);

// A whole page, again and again: the page stays one region, as no fill draws
// the border colour, and each solid fill takes another colour than the last.
// (Clearing the page between fills would cost a pause of the timer, which
// takes longer than a part of the fill.)
void BM_FloodfillPage(benchmark::State& state) {
  const bool patterned = state.range(0) != 0;
  const char dots[8] = {'\x00', '\x44', '\x00', '\x11', '\x00', '\x44', '\x00', '\x11'};
  openvga();
  int c = 0;
  for (auto _ : state) {
    c = patterned || c == 13 ? 15 : 13;
    if (patterned)
      setfillpattern(dots, c);
    else
      setfillstyle(SOLID_FILL, c);
    floodfill(320, 175, 14);
    benchmark::ClobberMemory();
  }
  if (getpixel(639, 349) != static_cast<unsigned>(patterned ? 0 : c)) state.SkipWithError("the page was not filled");
  closegraph();
}
BENCHMARK(BM_FloodfillPage)->Arg(0)->Arg(1)->ArgNames({"patterned"});

// A small fill costs in proportion to its area: a 4x4 region inside a box
// on a page full of drawing, against a bar of the same sixteen pixels.
void BM_FloodfillSmall(benchmark::State& state) {
  openvga();
  drawsomething();
  setcolor(0);
  rectangle(99, 99, 104, 104);
  setfillstyle(SOLID_FILL, 15);
  bar(100, 100, 103, 103);
  int c = 0;
  for (auto _ : state) {
    setfillstyle(SOLID_FILL, 1 + (++c & 7));
    floodfill(101, 101, 0);
    benchmark::ClobberMemory();
  }
  closegraph();
}
BENCHMARK(BM_FloodfillSmall);

void BM_BarSmall(benchmark::State& state) {
  openvga();
  drawsomething();
  int c = 0;
  for (auto _ : state) {
    setfillstyle(SOLID_FILL, 1 + (++c & 7));
    bar(100, 100, 103, 103);
    benchmark::ClobberMemory();
  }
  closegraph();
}
BENCHMARK(BM_BarSmall);

// The yardstick for a fill: writing every byte of the page once.
void BM_MemsetPage(benchmark::State& state) {
  std::vector<uint8_t> page(640 * 350);
  int c = 0;
  for (auto _ : state) {
    std::memset(page.data(), ++c & 15, page.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetPage);

void BM_VisibleRgb(benchmark::State& state) {
  openvga();
  drawsomething();
  std::vector<uint32_t> rgb;
  for (auto _ : state) {
    pc::visiblergb(rgb);
    benchmark::DoNotOptimize(rgb.data());
  }
  closegraph();
}
BENCHMARK(BM_VisibleRgb);

// The window's picture: a whole 640x350 page sharply scaled to a
// 1024x768 window, and what a step of the blinking cursor changes (one
// side of a NOVICE square).
void BM_SharpScale(benchmark::State& state) {
  const bool whole = state.range(0) != 0;
  std::vector<uint32_t> src(640 * 350);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  pc::SharpScaler scaler;
  scaler.setup(640, 350, 1024, 768);
  std::vector<uint32_t> out(1024 * 768);
  pc::Rect r = whole ? pc::Rect{0, 0, 639, 349} : pc::Rect{160, 84, 319, 84};
  for (auto _ : state) {
    scaler.render(src.data(), scaler.affected(r), out.data(), 1024);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SharpScale)->Arg(1)->Arg(0)->ArgNames({"whole"});

}  // namespace

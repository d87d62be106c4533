// The menus: one main menu opened, chosen from and closed (the screen saved,
// the box, nine rows of text, the bar, the screen put back), and one visit to
// the picture picker over a folder of forty pictures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "devices/keys.h"
#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "pictures/picker.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "support/backend.h"
#include "ui/popup.h"

namespace {

void screenup() {
  support::usetestbackend();
  support::startvideo("V");
  gamestate.mouseinuse = 0;
}

void BM_MainMenuOpenChooseClose(benchmark::State& state) {
  screenup();
  const char* const items[] = {"  START   ", "  IMAGES", "  PCX",   "  LEVEL", "  HELP",
                               "  SOUND",    "  MOUSE",  "  PRINT", "  QUIT"};
  int8_t selection = 4;
  for (auto _ : state) {
    pc::keypush(keyenter);
    benchmark::DoNotOptimize(popupmenu(items, &selection, 9, 15, 0, 0));
  }
  closegraph();
}
BENCHMARK(BM_MainMenuOpenChooseClose)->Unit(benchmark::kMicrosecond);

void BM_PickerFortyFiles(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  const fs::path folder = fs::temp_directory_path() / "tilven-bench-picker";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int i = 0; i < 40; ++i) {
    std::FILE* f = std::fopen((folder / ("PIC" + std::to_string(i) + ".GRF")).c_str(), "wb");
    if (f) std::fclose(f);
  }
  fs::current_path(folder);
  screenup();
  gamestate.picturesource = 1;
  for (auto _ : state) {
    pickerselection = 1;
    pc::keypush(keyenter);
    benchmark::DoNotOptimize(pickpicture());
  }
  closegraph();
  fs::current_path(home);
  fs::remove_all(folder);
}
BENCHMARK(BM_PickerFortyFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

// The menus: one main menu opened, chosen from and closed (the screen saved,
// the box, nine rows of text, the bar, the screen put back), and one visit to
// the picture picker over a folder of forty pictures, and over one of 20,000
// long names (each a short form of its own to work out).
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

// A folder of pictures made for one benchmark, the current folder while it
// lives.
class picturefolder {
 public:
  // count files named by number, with text before and after it.
  picturefolder(const char* name, int count, const std::string& before, const std::string& after)
      : home_(std::filesystem::current_path()) {
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    for (int i = 0; i < count; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%05d", i);
      std::FILE* f = std::fopen((folder_ / (before + number + after + ".GRF")).c_str(), "wb");
      if (f) std::fclose(f);
    }
    std::filesystem::current_path(folder_);
  }
  ~picturefolder() {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(folder_);
  }

 private:
  std::filesystem::path home_, folder_;
};

// Opens the picker and chooses its first row, which must be the file first
// in name order: else the figure measures something else.
void pickfirst(benchmark::State& state, const std::string& first) {
  screenup();
  gamestate.picturesource = 1;
  uint8_t picked = 0;
  for (auto _ : state) {
    pickerselection = 1;
    pc::keypush(keyenter);
    picked = pickpicture();
    benchmark::DoNotOptimize(picked);
  }
  closegraph();
  if (picked != 1 || gamestate.picturename != first) state.SkipWithError(("did not choose " + first).c_str());
}

void BM_PickerFortyFiles(benchmark::State& state) {
  picturefolder folder("tilven-bench-picker", 40, "PIC", "");
  pickfirst(state, "PIC00000.GRF");
}
BENCHMARK(BM_PickerFortyFiles)->Unit(benchmark::kMicrosecond);

// Long names that each begin differently: 20,000 short forms, each the ~1
// of its own beginning. Goal: under 100 ms.
void BM_PickerTwentyThousandLongNames(benchmark::State& state) {
  picturefolder folder("tilven-bench-picker-long", 20000, "", " a picture of the day");
  pickfirst(state, "00000 a picture of the day.GRF");
}
BENCHMARK(BM_PickerTwentyThousandLongNames)->Unit(benchmark::kMillisecond);

// Long names that all begin alike: short forms numbered ~1 to ~20000 among
// each other. Goal: under 100 ms.
void BM_PickerTwentyThousandLongNamesAlike(benchmark::State& state) {
  picturefolder folder("tilven-bench-picker-alike", 20000, "a picture of the day ", "");
  pickfirst(state, "a picture of the day 00000.GRF");
}
BENCHMARK(BM_PickerTwentyThousandLongNamesAlike)->Unit(benchmark::kMillisecond);

}  // namespace

// libFuzzer target for the GRF renderer. The input supplies every field that
// shapes a picture (data length, start, limits, palettes, the data stream,
// the fill records); the harness makes the guard words, the stamp, the name
// checks and the check bytes right, so that inputs get past the validity
// tests and reach the outline and the fills. The renderer ignores header
// byte 2; here it picks the screen the input is drawn in: VGA (sixteen
// colours, unscaled), EGA 64 KB (sixteen colours, rows halved), CGA 320x200
// (four colours, both halved), CGA 640x200 (two colours, rows halved). One
// screen per input, kept open while the next input wants the same one,
// keeps an execution near a millisecond; drawing every input on every
// screen made the fuzzer four times slower for no new paths.
// Build with -DTILVEN_FUZZ=ON and run with fuzz/run.sh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <string>
#include <vector>

#include "devices/screeninfo.h"
#include "pictures/grf.h"
#include "pictures/grfrules.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "platform/private/screen.h"

namespace {

// The file the renderer reads, in a folder of its own; the name checks are
// made for the whole path, as the renderer is handed it.
std::string name;
// Each fill floods up to the whole screen; more records add time, not paths.
constexpr size_t maxfills = 2;

void put16(std::vector<uint8_t>& b, size_t at, int16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

// The file as the renderer must find it to pass its tests.
std::vector<uint8_t> passable(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(64, 0);
  for (size_t i = 0; i < 64 && i < size; i++) file[i] = data[i];
  size_t at = size < 64 ? size : 64;
  put16(file, 8, grfrules::guardword1);
  put16(file, 10, grfrules::guardword2);
  put16(file, 14, grfrules::guardword3);
  put16(file, 16, grfrules::guardword4);
  for (int i = 0; i < 14; i++) file[40 + i] = static_cast<uint8_t>(grfrules::stamp[i]);
  uint8_t checks[3];
  grfrules::namechecks(name.c_str(), file[54], checks);
  file[56] = checks[0];
  file[58] = checks[1];
  file[60] = checks[2];
  const int checkpos[4] = {file[54], grfrules::checkposition2, grfrules::checkposition3,
                           grfrules::checkposition4};
  const uint8_t checkvalue[4] = {file[54], checks[0], checks[1], checks[2]};

  // The stream as the renderer walks it, with each check byte put where it
  // is looked for.
  int length = static_cast<int16_t>(file[0] | (file[1] << 8));
  int position = 0;
  auto databyte = [&]() -> bool {
    if (at >= size) return false;
    for (int i = 0; i < 4; i++)
      if (checkpos[i] == position && checkpos[i] < grfrules::checkpositionlimit) file.push_back(checkvalue[i]);
    file.push_back(data[at++]);
    position++;
    return true;
  };
  bool midrun = false;  // the input ran out between a run-count byte and its value
  while (position < length) {
    if (!databyte()) break;
    if ((file.back() & 0xC0) == 0xC0 && !databyte()) {
      midrun = true;
      break;
    }
  }
  if (position < length) {
    // The input ran out: past the end the renderer reads the end-of-file
    // value, which only fails when a check byte is still due there. Then
    // the stream ends where the input did, before any run left unfinished.
    bool checkdue = false;
    for (int p : checkpos)
      if (p >= position && p < length + 1 && p < grfrules::checkpositionlimit) checkdue = true;
    if (checkdue) put16(file, 0, static_cast<int16_t>(midrun ? position - 1 : position));
    return file;
  }
  size_t fills = 0;
  while (at + sizeof(grffilltype) <= size && fills++ < maxfills) {
    file.insert(file.end(), data + at, data + at + sizeof(grffilltype));
    at += sizeof(grffilltype);
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where there is such a folder: the file is written every time.
  for (const char* base : {"/dev/shm", "/tmp"}) {
    std::string folder = std::string(base) + "/grf_fuzz_XXXXXX";
    if (mkdtemp(folder.data()) != nullptr) {
      name = folder + "/FUZZ.GRF";
      break;
    }
  }
  if (name.empty()) std::abort();
  pc::useendlessheadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file = passable(data, size);
  FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr || std::fwrite(file.data(), 1, file.size(), f) != file.size()) std::abort();
  std::fclose(f);
  // drawgrf sets everything it relies on (area, frame, palette, fills), so
  // the screen of the last input can be drawn on again.
  static const char letters[] = "VLCG";
  static char open = 0;
  char letter = letters[(size > 2 ? data[2] : 0) % 4];
  if (letter != open) {
    if (open != 0) closegraph();
    pc::setadapter("vga");
    char prog[] = "grf_fuzz";
    char arg[2] = {letter, 0};
    char* argv[] = {prog, arg, nullptr};
    videosetup(2, argv);
    open = letter;
  }
  drawgrf(name.c_str(), name.c_str(), static_cast<int16_t>(screeninfo.backcolour),
          static_cast<int16_t>(screeninfo.maxcolour), static_cast<int16_t>(screeninfo.xscale),
          static_cast<uint8_t>(screeninfo.yscale), screeninfo.colourclass);
  return 0;
}

// The PCX path of a picture load: decoding, choosing sixteen EGA colours and
// dithering a true-colour picture of screen size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/private/pcxcolour.h"
#include "platform/private/pcxdecode.h"

namespace {

// A 640 x 350 picture of smooth colour changes: the hardest case for the
// colour choice (every bin used) and for the dithering.
pcx::Image gradient() {
  pcx::Image image;
  image.width = image.picturewidth = 640;
  image.height = image.pictureheight = 350;
  // Pixels go in row by row, the order gradientfile relies on when it reads y * 640 + x. Red runs
  // from 0 to 255 across, green from 0 to 255 down, and the sine keeps blue within 0 to 254, so no
  // channel spills into its neighbour.
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      uint32_t r = static_cast<uint32_t>(x * 255 / 639);
      uint32_t g = static_cast<uint32_t>(y * 255 / 349);
      uint32_t b = static_cast<uint32_t>(127 + 127 * std::sin((x + y) / 40.0));
      image.rgb.push_back(r << 16 | g << 8 | b);
    }
  return image;
}

// The same picture as a run-length coded 24-bit file.
std::vector<uint8_t> gradientfile(const pcx::Image& image) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 10, out[1] = 5, out[2] = 1, out[3] = 8;
  // The limits are inclusive and stored low byte first: 639 becomes 127, 2 and stands for a width
  // of 640.
  out[8] = 639 & 255, out[9] = 639 >> 8, out[10] = 349 & 255, out[11] = 349 >> 8;
  out[65] = 3, out[66] = 640 & 255, out[67] = 640 >> 8;
  // Each row is written as all its reds, then greens, then blues, and a run never crosses from one
  // to the next.
  for (int y = 0; y < 350; ++y)
    for (int shift : {16, 8, 0})
      for (int x = 0; x < 640;) {
        uint8_t v = static_cast<uint8_t>(image.rgb[y * 640 + x] >> shift);
        int run = 1;
        while (x + run < 640 && run < 63 && static_cast<uint8_t>(image.rgb[y * 640 + x + run] >> shift) == v) ++run;
        // A count byte has its top two bits set, leaving six for the length, hence at most 63. A
        // lone value of 0xC0 or more would be taken for a count, so 0xC8 is written as 0xC1 0xC8.
        // The last row's green, 640 times 255, takes ten runs of 63 and one of 10.
        if (run > 1 || v >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(v);
        x += run;
      }
  return out;
}

void BM_PcxDecode24(benchmark::State& state) {
  std::vector<uint8_t> file = gradientfile(gradient());
  for (auto _ : state) {
    // A new image each pass, so the decoder's storage is part of the time.
    pcx::Image image;
    benchmark::DoNotOptimize(pcx::decode(file.data(), file.size(), image, 640, 350));
  }
}
BENCHMARK(BM_PcxDecode24)->Unit(benchmark::kMillisecond);

void BM_PcxChooseEgaPalette(benchmark::State& state) {
  pcx::Image image = gradient();
  uint8_t values[16];
  for (auto _ : state) {
    pcx::chooseegapalette(image, values);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_PcxChooseEgaPalette)->Unit(benchmark::kMillisecond);

void BM_PcxChooseCgaPalette(benchmark::State& state) {
  pcx::Image image = gradient();
  int palette, background;
  for (auto _ : state) {
    pcx::choosecgapalette(image, palette, background);
    benchmark::DoNotOptimize(palette);
  }
}
BENCHMARK(BM_PcxChooseCgaPalette)->Unit(benchmark::kMillisecond);

void BM_PcxDither16(benchmark::State& state) {
  pcx::Image image = gradient();
  uint8_t values[16];
  // The palette is chosen once, before the loop, so that only the mapping is timed.
  pcx::chooseegapalette(image, values);
  std::vector<uint32_t> colours;
  for (uint8_t v : values) colours.push_back(pcx::egacolour(v));
  std::vector<uint8_t> out;
  for (auto _ : state) {
    pcx::mapcolours(image, colours, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PcxDither16)->Unit(benchmark::kMillisecond);

}  // namespace

// libFuzzer target for the PCX decoder and the colour choice behind the
// display kit. Build and run with fuzz/run.sh.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/private/pcxcolour.h"
#include "platform/private/pcxdecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pcx::Image image;
  int result = pcx::decode(data, size, image, 720, 480);
  if (result != pcx::ok) {
    if (image.width != 0 || !image.index.empty() || !image.rgb.empty()) std::abort();
    return 0;
  }
  size_t pixels = static_cast<size_t>(image.width) * image.height;
  if (image.width > 720 || image.height > 480) std::abort();
  if (image.indexed()) {
    if (image.index.size() != pixels || !image.rgb.empty()) std::abort();
    for (uint8_t i : image.index)
      if (i >= image.palette.size()) std::abort();
  } else if (image.rgb.size() != pixels) {
    std::abort();
  }
  // The colour choice is slow next to decoding; tiny pictures reach all its paths.
  if (pixels > 64) return 0;
  uint8_t values[16];
  pcx::chooseegapalette(image, values);
  std::vector<uint32_t> colours;
  for (uint8_t v : values) {
    if (v > 63) std::abort();
    colours.push_back(pcx::egacolour(v));
  }
  std::vector<uint8_t> out;
  pcx::mapcolours(image, colours, out);
  for (uint8_t c : out)
    if (c >= colours.size()) std::abort();
  int palette = 0, background = 0;
  pcx::choosecgapalette(image, palette, background);
  if (palette < 0 || palette > 3 || background < 0 || background > 15) std::abort();
  pcx::mapcolours(image, {0x000000, 0xFFFFFF}, out);
  for (uint8_t c : out)
    if (c > 1) std::abort();
  return 0;
}

// Sharp scaling of the screen to any window size: every screen pixel is
// first repeated a whole number of times (so it stays a crisp block), and
// that larger picture is then brought to the final size by a smooth step,
// which blends only along the edges between blocks. At a whole multiple of
// the screen's size nothing is blended at all. Shared by the backends that
// draw the picture themselves.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <cstdint>
#include <vector>

#include "platform/private/screen.h"

namespace pc {

// One axis: output pixel o shows source pixel index[o], with weight[o] / 256
// of source pixel index[o] + 1 blended in.
struct ScaleAxis {
  std::vector<int> index;
  std::vector<uint16_t> weight;
};
ScaleAxis sharpaxis(int source, int output);

// a with w / 256 of b blended in, for 0x00RRGGBB pixels.
inline uint32_t blendrgb(uint32_t a, uint32_t b, unsigned w) {
  const unsigned v = 256 - w;
  uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
  return rb | g;
}

class SharpScaler {
 public:
  // A source of sw x sh pixels shown as ow x oh.
  void setup(int sw, int sh, int ow, int oh);
  // The output pixels that show anything of the source rectangle r.
  Rect affected(const Rect& r) const;
  // Writes the output rectangle o from src (sw x sh pixels, 0x00RRGGBB) to
  // out, whose pixel (0, 0) is the output's top-left and whose rows are
  // pitch pixels apart.
  void render(const uint32_t* src, const Rect& o, uint32_t* out, int pitch);

 private:
  // The source row sy scaled across columns o.left..o.right into line.
  void scaledrow(const uint32_t* src, int sy, const Rect& o, std::vector<uint32_t>& line) const;
  int sw_ = 0, sh_ = 0, ow_ = 0, oh_ = 0;
  ScaleAxis x_, y_;
  std::vector<int> firstx_, lastx_, firsty_, lasty_;  // per source pixel: output span
  std::vector<uint32_t> upper_, lower_;
};

}  // namespace pc

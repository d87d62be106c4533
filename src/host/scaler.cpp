#include "host/scaler.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace pc {

ScaleAxis sharpaxis(int source, int output) {
  ScaleAxis a;
  a.index.assign(static_cast<size_t>(std::max(output, 0)), 0);
  a.weight.assign(a.index.size(), 0);
  if (source <= 0 || output <= 0) return a;
  // The whole-number enlargement that reaches the output size or more, and,
  // when growing, leaves every block wide enough that at least one output
  // pixel shows it unblended (k >= output / (output - source)): a one-pixel
  // line stays a sharp line at any size.
  int k = std::max(1, (output + source - 1) / source);
  if (output > source) k = std::max(k, (output + (output - source) - 1) / (output - source));
  const double big = static_cast<double>(source) * k;
  for (int o = 0; o < output; o++) {
    // The output pixel's centre on the enlarged picture, whose texels have
    // their centres at whole numbers.
    double u = (o + 0.5) * big / output - 0.5;
    int index = 0;
    unsigned w = 0;
    if (u >= big - 1) {
      index = source - 1;
    } else if (u > 0) {
      double j = std::floor(u);
      int texel = static_cast<int>(j);
      index = texel / k;
      if ((texel + 1) / k != index) {  // between two blocks: blend
        long f = std::lround((u - j) * 256);
        if (f >= 256)
          index++;
        else
          w = static_cast<unsigned>(f);
      }
    }
    a.index[o] = index;
    a.weight[o] = static_cast<uint16_t>(w);
  }
  return a;
}

namespace {
// For every source pixel, the first and last output pixel that shows it.
void spans(const ScaleAxis& a, int source, std::vector<int>& first, std::vector<int>& last) {
  first.assign(static_cast<size_t>(source), INT_MAX);
  last.assign(static_cast<size_t>(source), -1);
  for (int o = 0; o < static_cast<int>(a.index.size()); o++) {
    int s = a.index[o];
    int e = a.weight[o] ? s + 1 : s;
    for (int i = s; i <= e && i < source; i++) {
      first[i] = std::min(first[i], o);
      last[i] = std::max(last[i], o);
    }
  }
}
}  // namespace

void SharpScaler::setup(int sw, int sh, int ow, int oh) {
  sw_ = sw;
  sh_ = sh;
  ow_ = ow;
  oh_ = oh;
  x_ = sharpaxis(sw, ow);
  y_ = sharpaxis(sh, oh);
  spans(x_, sw, firstx_, lastx_);
  spans(y_, sh, firsty_, lasty_);
}

Rect SharpScaler::affected(const Rect& r) const {
  Rect o{INT_MAX, INT_MAX, -1, -1};
  for (int s = std::max(r.left, 0); s <= std::min(r.right, sw_ - 1); s++) {
    o.left = std::min(o.left, firstx_[s]);
    o.right = std::max(o.right, lastx_[s]);
  }
  for (int s = std::max(r.top, 0); s <= std::min(r.bottom, sh_ - 1); s++) {
    o.top = std::min(o.top, firsty_[s]);
    o.bottom = std::max(o.bottom, lasty_[s]);
  }
  return o;
}

void SharpScaler::scaledrow(const uint32_t* src, int sy, const Rect& o, std::vector<uint32_t>& line) const {
  const uint32_t* row = src + static_cast<size_t>(sy) * sw_;
  for (int ox = o.left; ox <= o.right; ox++) {
    int sx = x_.index[ox];
    unsigned w = x_.weight[ox];
    line[ox] = w ? blendrgb(row[sx], row[sx + 1], w) : row[sx];
  }
}

void SharpScaler::render(const uint32_t* src, const Rect& o, uint32_t* out, int pitch) {
  if (o.left > o.right || o.top > o.bottom || o.left < 0 || o.top < 0 || o.right >= ow_ || o.bottom >= oh_) return;
  upper_.resize(static_cast<size_t>(ow_));
  lower_.resize(static_cast<size_t>(ow_));
  int upperrow = -1, lowerrow = -1;
  for (int oy = o.top; oy <= o.bottom; oy++) {
    int sy = y_.index[oy];
    unsigned w = y_.weight[oy];
    // Consecutive output rows mostly show the same source rows: keep them.
    if (upperrow != sy) {
      if (lowerrow == sy) {
        std::swap(upper_, lower_);
        lowerrow = -1;
      } else {
        scaledrow(src, sy, o, upper_);
      }
      upperrow = sy;
    }
    uint32_t* dst = out + static_cast<size_t>(oy) * pitch;
    if (!w) {
      std::copy(upper_.begin() + o.left, upper_.begin() + o.right + 1, dst + o.left);
      continue;
    }
    if (lowerrow != sy + 1) {
      scaledrow(src, sy + 1, o, lower_);
      lowerrow = sy + 1;
    }
    for (int ox = o.left; ox <= o.right; ox++) dst[ox] = blendrgb(upper_[ox], lower_[ox], w);
  }
}

}  // namespace pc

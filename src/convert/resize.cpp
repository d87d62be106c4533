// Pictures in linear light, from the 8-bit pixels a decoder hands over, and
// scaled to the size a puzzle picture has.
#include <algorithm>
#include <cmath>

#include "convert/convert.h"

namespace convert {

// Turns sRGB bytes into floats proportional to light, so that averaging them when scaling mixes
// colours as light does. fromrgba decodes through a table filled by linearlight; resize then
// averages such floats, three per pixel in row order, into a new picture.
float linearlight(int value) {
  float v = value / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

rgbimage fromrgba(const uint8_t* rgba, int width, int height) {
  float table[256];
  for (int v = 0; v < 256; v++) table[v] = linearlight(v);
  rgbimage out;
  out.width = width;
  out.height = height;
  const size_t n = static_cast<size_t>(width) * height;
  out.pixels.resize(n * 3);
  for (size_t i = 0; i < n; i++) {
    const uint8_t* p = rgba + i * 4;
    // Alpha is blended over white before decoding, on the encoded bytes; 127 rounds to nearest.
    // Black at alpha 128 gives (0 + 32385 + 127) / 255 = 127. The result stays within 0..255, so
    // it can index the table.
    for (int c = 0; c < 3; c++) out.pixels[i * 3 + c] = table[(p[c] * p[3] + 255 * (255 - p[3]) + 127) / 255];
  }
  return out;
}

rgbimage resize(const rgbimage& in, int width, int height) {
  rgbimage out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height * 3, 0.0f);
  const double sx = static_cast<double>(in.width) / width, sy = static_cast<double>(in.height) / height;
  for (int y = 0; y < height; y++) {
    double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < width; x++) {
      double x0 = x * sx, x1 = (x + 1) * sx;
      double acc[3] = {0, 0, 0}, total = 0;
      for (int iy = static_cast<int>(y0); iy < std::ceil(y1) && iy < in.height; iy++) {
        // Source rows count by the share covered: from 3 rows to 2, output row 0 spans 0 to 1.5
        // and weighs them 1 and 0.5.
        double wy = std::min(y1, iy + 1.0) - std::max(y0, static_cast<double>(iy));
        for (int ix = static_cast<int>(x0); ix < std::ceil(x1) && ix < in.width; ix++) {
          double w = wy * (std::min(x1, ix + 1.0) - std::max(x0, static_cast<double>(ix)));
          if (w <= 0) continue;
          const float* p = &in.pixels[(static_cast<size_t>(iy) * in.width + ix) * 3];
          for (int c = 0; c < 3; c++) acc[c] += w * p[c];
          total += w;
        }
      }
      float* q = &out.pixels[(static_cast<size_t>(y) * width + x) * 3];
      // Dividing by the summed weights keeps brightness unchanged; an empty source leaves total at
      // 0 and yields white.
      for (int c = 0; c < 3; c++) q[c] = total > 0 ? static_cast<float>(acc[c] / total) : 1.0f;
    }
  }
  return out;
}

}  // namespace convert

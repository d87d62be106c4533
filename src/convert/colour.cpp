// Colours as the adapters show them, and a perceptual distance to compare
// a picture's colours with what a mode can offer.
#include <cmath>

#include "convert/convert.h"

namespace convert {

namespace {
float channel(int level) {  // 0..3 -> linear light
  float v = level * 0x55 / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
float labf(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; }
}  // namespace

rgb egacolour(int value) {
  // rgbRGB: the upper-case bits are the strong primaries.
  int r = 2 * ((value >> 2) & 1) + ((value >> 5) & 1);
  int g = 2 * ((value >> 1) & 1) + ((value >> 4) & 1);
  int b = 2 * (value & 1) + ((value >> 3) & 1);
  return {channel(r), channel(g), channel(b)};
}

rgb rgbicolour(int index) {
  // The sixteen CGA colours are the EGA's default palette: dark yellow shows as brown.
  return egacolour(pc::egadefaultpalette[index & 15]);
}

void tolab(const rgb& c, float lab[3]) {
  float x = (0.4124f * c.r + 0.3576f * c.g + 0.1805f * c.b) / 0.95047f;
  float y = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  float z = (0.0193f * c.r + 0.1192f * c.g + 0.9505f * c.b) / 1.08883f;
  float fx = labf(x), fy = labf(y), fz = labf(z);
  lab[0] = 116.0f * fy - 16.0f;
  lab[1] = 500.0f * (fx - fy);
  lab[2] = 200.0f * (fy - fz);
}

float labdistance(const rgb& a, const rgb& b) {
  float p[3], q[3];
  tolab(a, p);
  tolab(b, q);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                   (p[2] - q[2]) * (p[2] - q[2]));
}

float lightness(const rgb& c) {
  float lab[3];
  tolab(c, lab);
  return lab[0];
}

}  // namespace convert

// A photograph as a PCX picture: sixteen of the EGA's colours, black and
// white among them, chosen for the picture and dithered by Floyd-Steinberg
// error diffusion, written as four bit planes with the colours in the
// header. The sixteen-colour screens show it as it is; the others map its
// colours to theirs as they map any PCX picture.
#include <algorithm>
#include <array>

#include "convert/convert.h"

namespace convert {

namespace {

void putword(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = static_cast<uint8_t>(v & 255);
  out[at + 1] = static_cast<uint8_t>((v >> 8) & 255);
}

// Run-length coding of one plane's line; runs never cross into the next.
void encodeline(const uint8_t* line, size_t n, std::vector<uint8_t>& out) {
  for (size_t i = 0; i < n;) {
    size_t run = 1;
    while (i + run < n && line[i + run] == line[i] && run < 63) run++;
    if (run > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
    out.push_back(line[i]);
    i += run;
  }
}

// The picture's sixteen EGA values, darkest first: colour 0 is black (the
// colour the game clears to) and 15 white (its texts).
std::array<int, 16> choosepalette(const rgbimage& pic) {
  std::vector<int> values = choosecolours(pic, 14);
  values.push_back(0);
  values.push_back(63);
  for (int v = 1; static_cast<int>(values.size()) < 16; v++)  // a picture of few colours
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  std::sort(values.begin(), values.end(),
            [](int a, int b) { return lightness(egacolour(a)) < lightness(egacolour(b)); });
  std::array<int, 16> out;
  std::copy(values.begin(), values.end(), out.begin());
  return out;
}

// Colour numbers by error diffusion in linear light, in serpentine order.
std::vector<uint8_t> dither(rgbimage pic, const std::array<int, 16>& palette) {
  float lab[16 * 3];
  rgb colours[16];
  for (int i = 0; i < 16; i++) colours[i] = egacolour(palette[i]), tolab(colours[i], &lab[i * 3]);
  const int w = pic.width, h = pic.height;
  std::vector<uint8_t> index(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++) {
    const bool back = y % 2 == 1;
    for (int i = 0; i < w; i++) {
      const int x = back ? w - 1 - i : i, dir = back ? -1 : 1;
      float* p = &pic.pixels[(static_cast<size_t>(y) * w + x) * 3];
      for (int c = 0; c < 3; c++) p[c] = std::clamp(p[c], 0.0f, 1.0f);
      const size_t best = nearestcolour(p, lab, 16);
      index[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(best);
      const float err[3] = {p[0] - colours[best].r, p[1] - colours[best].g, p[2] - colours[best].b};
      auto spread = [&](int dx, int dy, float share) {
        const int nx = x + dx * dir, ny = y + dy;
        if (nx < 0 || nx >= w || ny >= h) return;
        float* q = &pic.pixels[(static_cast<size_t>(ny) * w + nx) * 3];
        for (int c = 0; c < 3; c++) q[c] += err[c] * share;
      };
      spread(1, 0, 7 / 16.0f);
      spread(-1, 1, 3 / 16.0f);
      spread(0, 1, 5 / 16.0f);
      spread(1, 1, 1 / 16.0f);
    }
  }
  return index;
}

}  // namespace

std::vector<uint8_t> makepcx(const rgbimage& picture, int* marks) {
  const rgbimage pic = resize(picture, pcxwidth, pcxheight);
  const std::array<int, 16> palette = choosepalette(pic);
  std::vector<uint8_t> index = dither(pic, palette);
  const int added = mendplainareas(index, pcxwidth, pcxheight, palette);
  if (marks != nullptr) *marks = added;

  std::vector<uint8_t> out(128, 0);
  out[0] = 10;  // ZSoft
  out[1] = 5;   // version 3.0 and later
  out[2] = 1;   // run-length coded
  out[3] = 1;   // bits per pixel in each of the four planes
  putword(out, 8, pcxwidth - 1);
  putword(out, 10, pcxheight - 1);
  putword(out, 12, 75);
  putword(out, 14, 75);
  for (int i = 0; i < 16; i++) {
    const uint32_t c = pc::egargb(static_cast<uint8_t>(palette[i]));
    out[16 + 3 * i] = static_cast<uint8_t>(c >> 16);
    out[17 + 3 * i] = static_cast<uint8_t>(c >> 8);
    out[18 + 3 * i] = static_cast<uint8_t>(c);
  }
  const int bytesperline = pcxwidth / 8;
  out[65] = 4;
  putword(out, 66, bytesperline);
  putword(out, 68, 1);  // colour
  std::vector<uint8_t> line(bytesperline);
  for (int y = 0; y < pcxheight; y++)
    for (int plane = 0; plane < 4; plane++) {
      std::fill(line.begin(), line.end(), 0);
      for (int x = 0; x < pcxwidth; x++)
        if ((index[static_cast<size_t>(y) * pcxwidth + x] >> plane) & 1)
          line[x >> 3] = static_cast<uint8_t>(line[x >> 3] | (0x80 >> (x & 7)));
      encodeline(line.data(), line.size(), out);
    }
  return out;
}

}  // namespace convert

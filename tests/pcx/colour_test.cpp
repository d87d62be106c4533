// Choosing the colours a picture is shown in and turning its pixels into
// colour numbers, without a screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "pcxwrite.h"
#include "platform/private/pcxcolour.h"

namespace {

// Small pictures are painted from a function of x and y, a palette is chosen for them, and
// mapcolours turns each pixel into a number in that palette. The tests then look the numbers up
// again and compare them with the source: exactly where the palette can hold every colour, by
// averages where it must dither. Pixels are stored row by row, so x,y is at y * width + x.
// Pictures come in two kinds, palette numbers in index, as built here, or plain colours in rgb.
pcx::Image indexed(int w, int h, std::vector<uint32_t> palette, const std::function<int(int, int)>& f) {
  pcx::Image im;
  im.width = im.picturewidth = w;
  im.height = im.pictureheight = h;
  im.palette = std::move(palette);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) im.index.push_back(static_cast<uint8_t>(f(x, y)));
  return im;
}

// Fills rgb and leaves palette and index empty, which makes the picture a true-colour one.
pcx::Image truecolour(int w, int h, const std::function<uint32_t(int, int)>& f) {
  pcx::Image im;
  im.width = im.picturewidth = w;
  im.height = im.pictureheight = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) im.rgb.push_back(f(x, y));
  return im;
}

// chooseegapalette gives six-bit EGA values while mapcolours wants RGB, so this converts between
// them and keeps the order.
std::vector<uint32_t> rgbof(const uint8_t values[16]) {
  std::vector<uint32_t> out;
  for (int i = 0; i < 16; ++i) out.push_back(pcx::egacolour(values[i]));
  return out;
}

TEST(PcxColour, NearestEgaValues) {
  // Each channel has two bits, worth AA and 55. 20 is binary 010100, red AA and green 55, hence
  // AA5500. The step between 0 and 55 (85) lies at 42.5, so 2A (42) goes to 0 and 2B (43) to 55 in
  // each channel, value 56.
  const std::vector<std::pair<uint32_t, int>> table = {
      {0x000000, 0},  {0xFFFFFF, 63}, {0xAA5500, 20}, {0x5555FF, 57}, {0x0000AA, 1},
      {0x550000, 32}, {0xA8A8A8, 7},  {0x2B2B2B, 56}, {0x2A2A2A, 0},  {0x00FF00, 18}};
  for (auto [rgb, value] : table) EXPECT_EQ(pcx::nearestega(rgb), value) << std::hex << rgb;
  // Each of the 64 values must survive the trip to RGB and back.
  for (int v = 0; v < 64; ++v) EXPECT_EQ(pcx::nearestega(pcx::egacolour(static_cast<uint8_t>(v))), v);
}

TEST(PcxColour, SixteenEgaColoursKeepTheirNumbers) {
  std::vector<uint32_t> palette;
  // 37 is odd, so the sixteen values differ modulo 64: 5, 42, 15 and so on. They are not sorted by
  // brightness, so a palette that got reordered would show.
  for (int i = 0; i < 16; ++i) palette.push_back(pcx::egacolour(static_cast<uint8_t>((i * 37 + 5) % 64)));
  pcx::Image im = indexed(16, 4, palette, [](int x, int) { return x; });
  uint8_t values[16];
  pcx::chooseegapalette(im, values);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(values[i], (i * 37 + 5) % 64) << i;
  std::vector<uint8_t> out;
  pcx::mapcolours(im, rgbof(values), out);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], im.index[i]) << i;
}

TEST(PcxColour, FewEgaColoursInABigPaletteShowExactlyWithBlackFirst) {
  // The filler is not an EGA colour and no pixel uses it, so it must not influence the choice.
  std::vector<uint32_t> palette(256, 0x123456);
  const uint32_t used[5] = {0xFFFFFF, 0xAA5500, 0x55FFFF, 0x0000AA, 0x555555};
  for (int i = 0; i < 5; ++i) palette[40 + 30 * i] = used[i];
  pcx::Image im = indexed(20, 10, palette, [](int x, int y) { return 40 + 30 * ((x + y) % 5); });
  uint8_t values[16];
  pcx::chooseegapalette(im, values);
  // Black is not among the five colours used, yet it still gets number 0.
  EXPECT_EQ(values[0], 0) << "black first";
  EXPECT_EQ(values[15], 63) << "white last";
  std::vector<uint32_t> colours = rgbof(values);
  std::vector<uint8_t> out;
  pcx::mapcolours(im, colours, out);
  // Compared by colour and not by number, since the chosen palette may order the colours
  // differently.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(colours[out[y * 20 + x]], im.pixel(x, y)) << x << "," << y;
}

// The mean colour of the dithered picture over blocks stays near the source.
double blockerror(const pcx::Image& im, const std::vector<uint8_t>& out, const std::vector<uint32_t>& colours) {
  double total = 0;
  int blocks = 0;
  // Only whole 8x8 blocks count, and the picture must hold at least one because the total is
  // divided by their number.
  for (int by = 0; by + 8 <= im.height; by += 8)
    for (int bx = 0; bx + 8 <= im.width; bx += 8, ++blocks)
      for (int shift : {16, 8, 0}) {
        double want = 0, got = 0;
        for (int y = by; y < by + 8; ++y)
          for (int x = bx; x < bx + 8; ++x) {
            want += (im.pixel(x, y) >> shift) & 255;
            got += (colours[out[y * im.width + x]] >> shift) & 255;
          }
        // Divided by 64 pixels and 3 channels, so the result is the average channel error on the 0
        // to 255 scale.
        total += std::fabs(want - got) / 64 / 3;
      }
  return total / blocks;
}

TEST(PcxColour, TrueColourPicturesGetSixteenColoursAndDithering) {
  // Red grows from left to right and green from top to bottom over a fixed blue, far more colours
  // than sixteen.
  pcx::Image im = truecolour(200, 120, [](int x, int y) {
    return static_cast<uint32_t>(x * 255 / 199) << 16 | static_cast<uint32_t>(y * 255 / 119) << 8 | 0x60;
  });
  uint8_t values[16];
  pcx::chooseegapalette(im, values);
  std::set<uint8_t> distinct(values, values + 16);
  EXPECT_EQ(distinct.size(), 16u);
  std::vector<uint32_t> colours = rgbof(values);
  for (int i = 1; i < 16; ++i) {
    // Brightness in thousandths, kept in integers; equal neighbours are allowed.
    auto lum = [](uint32_t c) { return 299 * (c >> 16) + 587 * ((c >> 8) & 255) + 114 * (c & 255); };
    EXPECT_LE(lum(colours[i - 1]), lum(colours[i])) << "darkest first";
  }
  std::vector<uint8_t> out;
  pcx::mapcolours(im, colours, out);
  EXPECT_LT(blockerror(im, out, colours), 8.0);
  // Nearest colours alone, without the error diffusion, are much further off.
  std::vector<uint8_t> plain(out.size());
  // Takes the nearest colour for each pixel on its own; on a tie the lower number stays.
  for (size_t i = 0; i < plain.size(); ++i) {
    int best = 0;
    for (int c = 1; c < 16; ++c)
      if (pcx::colourdistance(im.rgb[i], colours[c]) < pcx::colourdistance(im.rgb[i], colours[best])) best = c;
    plain[i] = static_cast<uint8_t>(best);
  }
  // The undithered error must be more than one and a half times the dithered one.
  EXPECT_LT(blockerror(im, out, colours) * 1.5, blockerror(im, plain, colours));
}

TEST(PcxColour, TwoColoursDitherByBrightness) {
  const std::vector<uint32_t> bw = {0x000000, 0xFFFFFF};
  for (uint32_t grey : {0x404040u, 0x808080u, 0xC0C0C0u, 0xFF0000u, 0x0000FFu}) {
    pcx::Image im = truecolour(64, 64, [grey](int, int) { return grey; });
    std::vector<uint8_t> out;
    pcx::mapcolours(im, bw, out);
    double white = static_cast<double>(std::count(out.begin(), out.end(), 1)) / out.size();
    // The share of white pixels should equal the brightness: 808080 gives 128 / 255, about 0.50,
    // while pure red gives 0.299 and pure blue 0.114.
    double lum = (0.299 * (grey >> 16) + 0.587 * ((grey >> 8) & 255) + 0.114 * (grey & 255)) / 255;
    EXPECT_NEAR(white, lum, 0.02) << std::hex << grey;
  }
}

struct CgaCase {
  int palette, background;
};

TEST(PcxColour, CgaPaletteAndBackgroundFoundFromThePicture) {
  for (CgaCase c : std::vector<CgaCase>{{0, 0}, {1, 0}, {2, 1}, {3, 4}, {1, 9}, {0, 15}}) {
    SCOPED_TRACE(std::to_string(c.palette) + "/" + std::to_string(c.background));
    std::vector<uint32_t> colours = pcx::cgacolours(c.palette, c.background);
    // Stripes five pixels wide shift by one colour on each row, so all four colours appear.
    pcx::Image im = truecolour(40, 20, [&colours](int x, int y) { return colours[(x / 5 + y) % 4]; });
    int palette = -1, background = -1;
    pcx::choosecgapalette(im, palette, background);
    EXPECT_EQ(palette, c.palette);
    EXPECT_EQ(background, c.background);
    std::vector<uint8_t> out;
    pcx::mapcolours(im, pcx::cgacolours(palette, background), out);
    // Each pixel already is one of the four colours, so the mapping must return the number it was
    // painted with.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(out[y * 40 + x], (x / 5 + y) % 4);
  }
  EXPECT_EQ(pcx::cgacolours(1, 0), (std::vector<uint32_t>{0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}));
  // The background replaces colour 0 only. Background 6 is the same brown as colour 3 of this
  // palette, so the colour appears twice.
  EXPECT_EQ(pcx::cgacolours(2, 6), (std::vector<uint32_t>{0xAA5500, 0x00AA00, 0xAA0000, 0xAA5500}));
}

}  // namespace

// The decoder on its own: every plane layout, palette form and header
// version it meets, and every way a file can be broken.
#include <gtest/gtest.h>

#include "pcxwrite.h"
#include "platform/private/pcxdecode.h"

namespace {

using pcxtest::Layout;

// Sixteen distinct colours, so a swapped entry shows up as a wrong pixel. Cases with fewer colours
// take a prefix of this list through first().
const std::vector<uint32_t> somecolours = {
    0x102030, 0xF0E0D0, 0x123456, 0xABCDEF, 0x808000, 0x008080, 0x800080, 0x7F7F7F,
    0x010203, 0xFEFDFC, 0x405060, 0x605040, 0x00FF00, 0xFF0000, 0x0000FF, 0xC0C0C0};

// The result is below colours, which must not be 0. The x * y term gives each row a different
// step, so neighbouring rows are not plain shifted copies and a slipped line is noticed.
uint32_t pattern(int x, int y, int colours) { return static_cast<uint32_t>((x * 3 + y * 5 + x * y) % colours); }
// Red follows x, green follows y and blue follows their product, so swapped planes or axes change
// the value. Pixel (19, 6) gives 133, 66 and 114, which is 0x854272.
uint32_t truecolour(int x, int y) {
  return static_cast<uint32_t>((x * 7) & 255) << 16 | static_cast<uint32_t>((y * 11) & 255) << 8 |
         static_cast<uint32_t>((x * y) & 255);
}

// One way of writing a picture and what must come back. For indexed cases expected needs at least
// colours entries, because the tests look pixels up in it by colour number; for 24-bit it stays
// empty.
struct LayoutCase {
  const char* name;
  Layout layout;
  int colours;                    // 0 for 24-bit
  std::vector<uint32_t> expected; // palette the decoder should give
};

// n must not exceed from.size(), as nothing here checks it.
std::vector<uint32_t> first(int n, const std::vector<uint32_t>& from) {
  return std::vector<uint32_t>(from.begin(), from.begin() + n);
}

// The two terms in i cancel in the red byte, leaving red 0, green i ^ 0x33 and blue i. Entry 1 is
// 0x003201, and the blue byte alone makes all 256 entries different.
std::vector<uint32_t> palette256() {
  std::vector<uint32_t> p;
  for (int i = 0; i < 256; ++i) p.push_back(static_cast<uint32_t>(i * 0x010101 ^ (i << 16) ^ 0x3300));
  return p;
}

Layout layout(int bits, int planes, std::vector<uint32_t> palette = {}, int version = 5) {
  Layout l;
  l.bits = bits;
  l.planes = planes;
  l.palette = std::move(palette);
  l.version = version;
  return l;
}

// Shared by the pixel test and the prefix test, so a layout added here is covered by both. The
// layout's palette is what gets written; expected differs from it where the decoder must ignore
// that palette or fill one in.
std::vector<LayoutCase> layoutcases() {
  const auto& ega = pcxtest::egadefault();
  std::vector<LayoutCase> c;
  c.push_back({"mono with its palette", layout(1, 1, {0x203040, 0xE0D0C0}), 2, {0x203040, 0xE0D0C0}});
  c.push_back({"mono without palette", layout(1, 1, {}), 2, {0x000000, 0xFFFFFF}});
  // The palette written here must be ignored: a version 3 header means black and white, whatever
  // its colour bytes hold.
  c.push_back({"mono version 3", layout(1, 1, {0xFF0000, 0x00FF00}, 3), 2, {0x000000, 0xFFFFFF}});
  c.push_back({"1 bit x 2 planes", layout(1, 2, first(4, somecolours)), 4, first(4, somecolours)});
  c.push_back({"1 bit x 3 planes", layout(1, 3, first(8, somecolours)), 8, first(8, somecolours)});
  c.push_back({"1 bit x 4 planes", layout(1, 4, somecolours), 16, somecolours});
  c.push_back({"1 x 4 version 0 uses EGA colours", layout(1, 4, somecolours, 0), 16, ega});
  c.push_back({"1 x 4 version 3 uses EGA colours", layout(1, 4, somecolours, 3), 16, ega});
  c.push_back({"1 x 4 with a blank palette", layout(1, 4, {}), 16, ega});
  c.push_back({"4 bits packed", layout(4, 1, somecolours), 16, somecolours});
  c.push_back({"2 bits with RGB palette", layout(2, 1, first(4, somecolours)), 4, first(4, somecolours)});
  {
    // Old CGA form: background blue in byte 0, palette 1 bright in byte 3.
    Layout l = layout(2, 1);
    // 48 bytes are sixteen entries of three, the whole palette area of the header.
    l.rawheader.assign(48, 0);
    l.rawheader[0] = 1 << 4;
    l.rawheader[3] = 0x60;
    // The case holds its own copy of l, so the changes below do not reach it.
    c.push_back({"2 bits, CGA form, cyan palette", l, 4, {ega[1], ega[11], ega[13], ega[15]}});
    l.rawheader[0] = 0;
    l.rawheader[3] = 0x00;
    l.rawheader[4] = 0;
    l.rawheader[0] = 4 << 4;
    // The background, 4 from the high half of byte 0, is also the second colour of this palette.
    // Colours 0 and 2 therefore look alike, and only the comparison of colour numbers tells them
    // apart.
    c.push_back({"2 bits, CGA form, dim green palette", l, 4, {ega[4], ega[2], ega[4], ega[6]}});
  }
  c.push_back({"2 bits version 0: default CGA colours", layout(2, 1, {}, 0), 4,
               {ega[0], ega[11], ega[13], ega[15]}});
  c.push_back({"8 bits with the palette at the end", layout(8, 1, palette256()), 256, palette256()});
  c.push_back({"24 bits", layout(8, 3), 0, {}});
  c.push_back({"32 bits", layout(8, 4), 0, {}});
  {
    Layout l = layout(8, 3);
    l.encoding = 0;
    c.push_back({"24 bits uncompressed", l, 0, {}});
    l = layout(4, 1, somecolours);
    // A run may start in one scan line and end in the next, so the decoder has to carry the rest
    // of its count over the line end.
    l.runsacrosslines = true;
    c.push_back({"runs across scan lines", l, 16, somecolours});
    l = layout(1, 4, somecolours);
    // 37 pixels at one bit need 5 bytes, so each plane's line carries 7 more that must be skipped
    // and not read as pixels.
    l.bytesperline = 12;
    c.push_back({"long scan lines", l, 16, somecolours});
  }
  return c;
}

TEST(PcxDecode, EveryLayoutGivesBackItsPixels) {
  for (const LayoutCase& lc : layoutcases()) {
    SCOPED_TRACE(lc.name);
    const int w = 37, h = 13;  // odd sizes leave padding in every layout
    auto value = [&lc](int x, int y) {
      // Zero colours selects true colour, which also keeps pattern() from dividing by zero.
      return lc.colours ? pattern(x, y, lc.colours) : truecolour(x, y);
    };
    std::vector<uint8_t> file = pcxtest::encode(lc.layout, w, h, value);
    pcx::Image image;
    ASSERT_EQ(pcx::decode(file.data(), file.size(), image, 640, 480), pcx::ok);
    EXPECT_EQ(image.picturewidth, w);
    EXPECT_EQ(image.pictureheight, h);
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    EXPECT_EQ(image.indexed(), lc.colours != 0);
    if (lc.colours) {
      EXPECT_EQ(image.palette, lc.expected);
    }
    // Mismatches are counted and reported once per layout, not once for each of the 481 pixels.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t want = lc.colours ? lc.expected[pattern(x, y, lc.colours)] : truecolour(x, y);
        if (image.pixel(x, y) != want) ++wrong;
        if (lc.colours && image.index[y * w + x] != pattern(x, y, lc.colours)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PcxDecode, KeepsOnlyTheTopLeftPartAsked) {
  Layout l = layout(8, 3);
  std::vector<uint8_t> file = pcxtest::encode(l, 50, 40, truecolour);
  pcx::Image image;
  ASSERT_EQ(pcx::decode(file.data(), file.size(), image, 20, 7), pcx::ok);
  EXPECT_EQ(image.picturewidth, 50);
  EXPECT_EQ(image.pictureheight, 40);
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 7);
  // 20 x 7 pixels: the rows are packed at the kept width, not at the picture's 50.
  ASSERT_EQ(image.rgb.size(), 140u);
  EXPECT_EQ(image.pixel(19, 6), truecolour(19, 6));
  EXPECT_EQ(image.pixel(3, 2), truecolour(3, 2));

  // Keeping nothing is still a success, and the 140 pixels left in image by the call before must
  // be gone.
  ASSERT_EQ(pcx::decode(file.data(), file.size(), image, 0, 0), pcx::ok);
  EXPECT_EQ(image.width, 0);
  EXPECT_TRUE(image.rgb.empty());

  // Lines below the kept part are still checked.
  file.resize(file.size() - 5);
  EXPECT_EQ(pcx::decode(file.data(), file.size(), image, 20, 7), pcx::truncated);
}

TEST(PcxDecode, ReadsOffsetWindows) {
  // xmin/ymin need not be 0: only the difference counts.
  Layout l = layout(4, 1, somecolours);
  std::vector<uint8_t> file = pcxtest::encode(l, 10, 4, [](int x, int y) { return pattern(x, y, 16); });
  // Both edges are inclusive: 109 - 100 + 1 is 10 pixels and 53 - 50 + 1 is 4 lines, the size that
  // was encoded.
  pcxtest::putword(file, 4, 100);
  pcxtest::putword(file, 8, 109);
  pcxtest::putword(file, 6, 50);
  pcxtest::putword(file, 10, 53);
  pcx::Image image;
  ASSERT_EQ(pcx::decode(file.data(), file.size(), image, 640, 480), pcx::ok);
  EXPECT_EQ(image.width, 10);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.index[3 * 10 + 9], pattern(9, 3, 16));
}

struct Breakage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  int result;
};

TEST(PcxDecode, BrokenFilesFailWithTheirReason) {
  Layout l24 = layout(8, 3);
  Layout l8 = layout(8, 1, palette256());
  std::vector<uint8_t> good24 = pcxtest::encode(l24, 40, 20, truecolour);
  std::vector<uint8_t> good8 = pcxtest::encode(l8, 40, 20, [](int x, int y) { return pattern(x, y, 256); });
  // These offsets patch the header in place: 0 the mark, 2 the encoding, 3 the bits, 4 to 10 the
  // window, 65 the planes and 66 the bytes per line. The picture is 40 wide, so 39 bytes per line
  // is just too few, and a left edge of 50 passes the right edge at 39.
  const std::vector<Breakage> table = {
      {"wrong mark", [](auto& f) { f[0] = 11; }, pcx::notpcx},
      {"empty file", [](auto& f) { f.clear(); }, pcx::notpcx},
      {"header cut short", [](auto& f) { f.resize(60); }, pcx::truncated},
      {"zero bytes per line", [](auto& f) { pcxtest::putword(f, 66, 0); }, pcx::badheader},
      {"too few bytes per line", [](auto& f) { pcxtest::putword(f, 66, 39); }, pcx::badheader},
      {"3 bits a pixel", [](auto& f) { f[3] = 3; }, pcx::badheader},
      {"8 bits in 2 planes", [](auto& f) { f[65] = 2; }, pcx::badheader},
      {"no planes", [](auto& f) { f[65] = 0; }, pcx::badheader},
      {"unknown encoding", [](auto& f) { f[2] = 2; }, pcx::badheader},
      {"right edge left of left edge", [](auto& f) { pcxtest::putword(f, 4, 50); }, pcx::badheader},
      {"more lines than the file holds", [](auto& f) { pcxtest::putword(f, 10, 65535); }, pcx::truncated},
      {"wider than the file holds",
       [](auto& f) {
         // Width and bytes per line grow together, so the header stays consistent and the failure
         // has to come from the missing data.
         pcxtest::putword(f, 8, 64999);
         pcxtest::putword(f, 66, 65000);
       },
       pcx::truncated},
      {"data cut short", [](auto& f) { f.resize(f.size() - 7); }, pcx::truncated},
      {"ends inside a run",
       [](auto& f) {
         // 2394 of the 2400 bytes in full runs, then a run count with no value.
         f.resize(128);
         // 0xFF is a run of 63, and 38 of them make 2394 bytes. The 0xC6 that follows announces
         // the last 6, so the count is right and just its value is missing.
         for (int i = 0; i < 38; ++i) f.insert(f.end(), {0xFF, 0x00});
         f.push_back(0xC6);
       },
       pcx::truncated},
  };
  // Each breakage of a good file gives its result; with emptied, no picture
  // is left behind either.
  auto breakeach = [](const std::vector<Breakage>& breakages, const std::vector<uint8_t>& good, bool emptied) {
    for (const Breakage& b : breakages) {
      SCOPED_TRACE(b.name);
      // Each breakage works on its own copy, so damage does not add up from one row to the next.
      std::vector<uint8_t> f = good;
      b.damage(f);
      pcx::Image image;
      EXPECT_EQ(pcx::decode(f.data(), f.size(), image, 640, 480), b.result);
      if (emptied) {
        EXPECT_EQ(image.width, 0);
      }
    }
  };
  breakeach(table, good24, true);
  // 769 is the mark byte plus 256 colours of 3 bytes. The file cut to 500 bytes has lost image
  // data too, yet the missing palette is the result expected. The last row removes bytes in front
  // of an intact palette, so there the data is at fault.
  const std::vector<Breakage> table8 = {
      {"no 256-colour palette", [](auto& f) { f.resize(f.size() - 769); }, pcx::nopalette},
      {"palette mark missing", [](auto& f) { f[f.size() - 769] = 0; }, pcx::nopalette},
      {"file shorter than a palette", [](auto& f) { f.resize(500); }, pcx::nopalette},
      {"image data cut before the palette",
       [](auto& f) { f.erase(f.end() - 769 - 30, f.end() - 769); }, pcx::truncated},
  };
  breakeach(table8, good8, false);
}

TEST(PcxDecode, EveryShorterPrefixFails) {
  for (const LayoutCase& lc : layoutcases()) {
    SCOPED_TRACE(lc.name);
    auto value = [&lc](int x, int y) { return lc.colours ? pattern(x, y, lc.colours) : truecolour(x, y); };
    // The picture is small because it is decoded once for each possible length.
    std::vector<uint8_t> file = pcxtest::encode(lc.layout, 9, 5, value);
    for (size_t n = 0; n < file.size(); ++n) {
      // Copied so that a read past the prefix lands outside the allocation.
      std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(n));
      pcx::Image image;
      // The error depends on where the cut falls, so any result but ok will do.
      ASSERT_NE(pcx::decode(prefix.data(), prefix.size(), image, 640, 480), pcx::ok) << n << " bytes";
    }
  }
}

TEST(PcxDecode, ReadsTheHeader) {
  Layout l = layout(1, 4, somecolours);
  std::vector<uint8_t> file = pcxtest::encode(l, 33, 21, [](int, int) { return 0u; });
  pcx::Header h;
  ASSERT_EQ(pcx::readheader(file.data(), file.size(), h), pcx::ok);
  EXPECT_EQ(h.version, 5);
  EXPECT_EQ(h.bitsperpixel, 1);
  EXPECT_EQ(h.planes, 4);
  EXPECT_EQ(h.xmax, 32);
  EXPECT_EQ(h.ymax, 20);
  // 33 pixels at one bit need 5 bytes, rounded up to an even 6.
  EXPECT_EQ(h.bytesperline, 6);
  // Byte 3 is the red of the second colour, 0xF0E0D0.
  EXPECT_EQ(h.colormap[3], 0xF0);
}

}  // namespace

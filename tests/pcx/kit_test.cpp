// The display kit on the real graphics library: display types, palette
// forms, pictures shown exactly where the mode has their colours, clipping.
#include <cstring>

#include "kittest.h"

namespace {

using namespace pcxtest;

// The sixteen EGA default colours in another order, so that a kit which
// ignored the file's palette would show it wrongly.
std::vector<uint32_t> shuffledega() {
  std::vector<uint32_t> p;
  for (int i = 0; i < 16; ++i) p.push_back(egadefault()[(i * 7 + 3) % 16]);
  return p;
}

uint32_t stripes(int x, int y, int colours) { return static_cast<uint32_t>((x / 3 + y / 2 + x * y) % colours); }

TEST_F(Kit, KnowsTheDisplayTypesTheGameUses) {
  for (int type : {0, 1, 3, 4, 5, 6, 9}) EXPECT_EQ(pcx_setdisplay(type), 0) << type;
  for (int type : {-99, -1, 2, 7, 8, 10, 21, 22}) EXPECT_NE(pcx_setdisplay(type), 0) << type;
  EXPECT_EQ(pcx_hercconfig(1), 0);
  static uint8_t buffer[12000];
  EXPECT_EQ(pcx_setbuffer(buffer, sizeof buffer), 0);
}

// In every mode a picture made of the colours that mode can show comes out
// pixel for pixel, colour numbers and all.
TEST_F(Kit, PicturesInTheModesOwnColoursShowExactly) {
  for (const Mode& m : modes()) {
    SCOPED_TRACE(m.name);
    openmode(m);
    Layout l;
    std::vector<uint32_t> colours;
    if (m.colours == 16) {
      l.bits = 1, l.planes = 4;
      colours = shuffledega();
    } else if (m.colours == 4) {
      // Blue background with the cyan palette, the old CGA header form.
      l.bits = 2, l.planes = 1;
      l.rawheader.assign(48, 0);
      l.rawheader[0] = 1 << 4;
      l.rawheader[3] = 0x60;
      colours = {egadefault()[1], egadefault()[11], egadefault()[13], egadefault()[15]};
    } else {
      l.bits = 1, l.planes = 1;
      colours = {0x000000, 0xFFFFFF};
    }
    l.palette = colours;
    int n = static_cast<int>(colours.size());
    std::string path = savepcx("own.pcx", encode(l, 150, 90, [n](int x, int y) { return stripes(x, y, n); }));
    ASSERT_EQ(show(m.displaytype, path), 0);
    int wrongnumber = 0, wrongcolour = 0;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 150; ++x) {
        uint32_t want = stripes(x, y, n);
        if (getpixel(x, y) != want) ++wrongnumber;
        if (shown(x, y) != colours[want]) ++wrongcolour;
      }
    EXPECT_EQ(wrongnumber, 0);
    EXPECT_EQ(wrongcolour, 0);
    closegraph();
  }
}

TEST_F(Kit, PaletteFormsByDisplayType) {
  Layout l;
  l.bits = 4, l.planes = 1;
  l.palette = shuffledega();
  std::string path = savepcx("pal.pcx", encode(l, 16, 2, [](int x, int) { return static_cast<uint32_t>(x); }));
  uint8_t pal[64];
  for (int type : {3, 5}) {
    ASSERT_EQ(pcx_getfilepalette(type, path.c_str(), pal), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::egargb(pal[i]), l.palette[i]) << i;
  }
  // CGA: a picture in the colours of palette 2 (green, red, brown) on blue.
  Layout c;
  c.bits = 2, c.planes = 1;
  c.palette = {egadefault()[1], egadefault()[2], egadefault()[4], egadefault()[6]};
  std::string cga = savepcx("cga.pcx", encode(c, 16, 2, [](int x, int) { return static_cast<uint32_t>(x & 3); }));
  ASSERT_EQ(pcx_getfilepalette(0, cga.c_str(), pal), 0);
  EXPECT_EQ(pal[0], 1);  // background
  EXPECT_EQ(pal[1], 2);  // CGAC2
  for (int type : {1, 4, 6, 9}) EXPECT_EQ(pcx_getfilepalette(type, path.c_str(), pal), 0) << type;
  EXPECT_NE(pcx_getfilepalette(2, path.c_str(), pal), 0);
}

TEST_F(Kit, SetPaletteRefusesWhatItCannotLoad) {
  openmode(modeof(5));
  Layout l;
  l.bits = 4, l.planes = 1;
  l.palette = shuffledega();
  std::string path = savepcx("pal.pcx", encode(l, 16, 2, [](int x, int) { return static_cast<uint32_t>(x); }));
  uint8_t pal[64];
  ASSERT_EQ(pcx_setdisplay(5), 0);
  ASSERT_EQ(pcx_getfilepalette(5, path.c_str(), pal), 0);
  uint8_t bad[64];
  std::memcpy(bad, pal, 64);
  bad[4] = 64;
  EXPECT_NE(pcx_setpalette(bad), 0);
  // A palette read for another display type.
  ASSERT_EQ(pcx_getfilepalette(0, path.c_str(), bad), 0);
  EXPECT_NE(pcx_setpalette(bad), 0);
  EXPECT_EQ(pcx_setpalette(pal), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pc::colourrgb(i), l.palette[i]) << i;
}

TEST_F(Kit, FilesThatCannotBeShown) {
  openmode(modeof(5));
  ASSERT_EQ(pcx_setdisplay(5), 0);
  uint8_t pal[64];
  std::string missing = (scratch() / "NOSUCH.PCX").string();
  EXPECT_NE(pcx_getfilepalette(5, missing.c_str(), pal), 0);
  EXPECT_NE(pcx_displayfile(missing.c_str(), 0, 0, 0), 0);
  std::string folder = (scratch() / "FOLDER.PCX").string();
  std::filesystem::create_directories(folder);
  EXPECT_NE(pcx_getfilepalette(5, folder.c_str(), pal), 0) << "a folder does not read";
  std::string text = savepcx("TEXT.PCX", {'H', 'e', 'l', 'l', 'o', '\n'});
  EXPECT_NE(pcx_displayfile(text.c_str(), 0, 0, 0), 0);
  EXPECT_NE(pcx_displayfile(nullptr, 0, 0, 0), 0);

  Layout l;
  std::string good = savepcx("good.pcx", encode(l, 8, 8, [](int, int) { return 1u; }));
  EXPECT_NE(pcx_displayfile(good.c_str(), 0, 0, 2), 0) << "no page 2 in this mode";
  // The display type must be the video mode in use.
  for (int type : {0, 1, 3, 4, 6, 9}) {
    ASSERT_EQ(pcx_setdisplay(type), 0);
    EXPECT_NE(pcx_displayfile(good.c_str(), 0, 0, 0), 0) << type;
  }
}

// The palette step fails only when the file does not open or read or is too
// short to hold its 128-byte header: a file that has its header but does
// not decode still gives the colours of its header (a 16-colour picture
// keeps its palette there), or the EGA's own, and only the display step
// refuses it.
TEST_F(Kit, FilesThatDoNotDecodeStillGiveAPalette) {
  Layout l16;
  l16.bits = 4, l16.planes = 1;
  l16.palette = shuffledega();
  std::vector<uint8_t> whole = encode(l16, 64, 32, [](int x, int y) { return stripes(x, y, 16); });
  Layout l256;
  l256.palette = std::vector<uint32_t>(256, 0x123456);
  std::vector<uint8_t> whole256 = encode(l256, 64, 32, [](int x, int) { return static_cast<uint32_t>(x); });
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ownpalette;  // the header's colours, else the EGA's own
    int failsat;      // the step that refuses it: 2 the palette, 4 the display
  };
  const std::vector<Case> cases = {
      {"cut off", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), true, 4},
      {"header only", std::vector<uint8_t>(whole.begin(), whole.begin() + 128), true, 4},
      {"not a PCX file", std::vector<uint8_t>(200, 'x'), false, 4},
      {"not a PCX file, short", {'H', 'e', 'l', 'l', 'o', '\n'}, false, 2},
      {"cut in the header", std::vector<uint8_t>(whole.begin(), whole.begin() + 40), false, 2},
      {"one byte short of the header", std::vector<uint8_t>(whole.begin(), whole.begin() + 127), false, 2},
      {"256 colours cut off", std::vector<uint8_t>(whole256.begin(), whole256.begin() + 300), false, 4},
      {"empty", {}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openmode(modeof(5));
    std::string path = savepcx("BROKEN.PCX", c.bytes);
    EXPECT_EQ(show(5, path), c.failsat);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(pc::colourrgb(i), c.ownpalette ? l16.palette[i] : egadefault()[i]) << i;
    closegraph();
  }
}

// Where the kit chooses the colours, colour 0 stays black: the cleared
// screen and the message band keep their black. A file whose own sixteen
// colours the screen shows exactly keeps them as they are (LoadsTheFilesPalette).
TEST_F(Kit, ChosenColoursKeepBlackAsColourZero) {
  Layout l;  // 256 light colours of every hue: sixteen EGA colours are all of use
  for (int i = 0; i < 256; ++i)
    l.palette.push_back(static_cast<uint32_t>((0x60 + (i % 16) * 10) << 16 | (0x60 + (i / 16) * 10) << 8 |
                                              (0x60 + (i * 37) % 160)));
  std::string path = savepcx("WARM.PCX", encode(l, 70, 46, [](int x, int y) { return static_cast<uint32_t>((x * 3 + y * 5) % 256); }));
  for (int type : {5, 3}) {
    SCOPED_TRACE(type);
    openmode(modeof(type));
    ASSERT_EQ(show(type, path), 0);
    EXPECT_EQ(pc::colourrgb(0), 0x000000u);
    EXPECT_EQ(shown(100, 100), 0x000000u) << "the screen beside the picture";
    closegraph();
  }
  // On CGA the background is colour 0.
  openmode(modeof(0));
  ASSERT_EQ(show(0, path), 0);
  EXPECT_EQ(shown(100, 100), 0x000000u);
  closegraph();
}

TEST_F(Kit, LargerPicturesAreCutAndSmallerOnesLeaveTheRestCleared) {
  const Mode& m = modeof(5);
  openmode(m);
  auto colour = [](int x, int y) { return egadefault()[(x / 10 + y / 7) % 15 + 1]; };
  Layout l;
  l.bits = 8, l.planes = 3;
  for (auto [w, h] : {std::pair{700, 400}, std::pair{641, 351}, std::pair{120, 60}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::string path = savepcx("size.pcx", encode(l, w, h, colour));
    setfillstyle(SOLID_FILL, 9);
    bar(0, 0, 639, 349);  // shows whether cleardevice happened
    ASSERT_EQ(show(m.displaytype, path), 0);
    int wrong = 0;
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        bool inside = x < w && y < h;
        if (shown(x, y) != (inside ? colour(x, y) : 0x000000)) ++wrong;
        if (!inside && getpixel(x, y) != 0) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(Kit, DrawsAtAPlaceAndOnAPageAndLeavesTheActivePage) {
  const Mode& m = modeof(5);
  openmode(m);
  Layout l;
  l.bits = 1, l.planes = 4;
  l.palette = egadefault();
  std::string path = savepcx("place.pcx", encode(l, 30, 20, [](int, int) { return 14u; }));
  ASSERT_EQ(pcx_setdisplay(5), 0);
  setactivepage(0);
  ASSERT_EQ(pcx_displayfile(path.c_str(), 620, 340, 1), 0);
  EXPECT_EQ(pc::screen().active, 0);
  EXPECT_EQ(getpixel(625, 345), 0u) << "page 0 untouched";
  setactivepage(1);
  EXPECT_EQ(getpixel(619, 345), 0u);
  EXPECT_EQ(getpixel(620, 340), 14u);
  EXPECT_EQ(getpixel(639, 349), 14u);
  setactivepage(0);
  ASSERT_EQ(pcx_displayfile(path.c_str(), -25, -15, 0), 0);
  EXPECT_EQ(getpixel(4, 4), 14u);
  EXPECT_EQ(getpixel(5, 4), 0u);
  EXPECT_EQ(getpixel(4, 5), 0u);
}

}  // namespace

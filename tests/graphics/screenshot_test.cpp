// Screenshots: an indexed PNG of the visible page whose palette holds the
// colours as they show, also after graphics has been closed.
#include <png.h>

#include <cstdio>
#include <iterator>

#include "gfxtest.h"
#include "support/palette.h"
#include "support/run.h"
#include "host/screenshot.h"

namespace {

// Takes screenshots and reads them back through libpng to compare size, palette and pixel numbers
// with what the screen held. The Screenshot tests call pc::writescreenshot in this process, on
// modes they open themselves. The Program tests run the whole game headless through runtilven and
// judge it by exit status, output and the PNG it leaves. Files go into a support::scratch
// directory.
struct Png {
  int width = 0, height = 0, depth = 0, type = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> pixels;
};

// Returns false when the file cannot be opened or libpng reports an error. Palette entries are
// appended, so out must be a fresh Png, as in each caller. Pixels get one byte each, which suits
// the 8-bit indexed images expected here.
bool readpng(const std::string& path, Png& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, where setjmp then returns non-zero. It
  // has to stand before the reading calls, and it releases both structures and the file on that
  // path.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.depth = png_get_bit_depth(png, info);
  out.type = png_get_color_type(png, info);
  png_colorp entries = nullptr;
  int count = 0;
  // The entries belong to info, so they are copied out before png_destroy_read_struct frees them.
  // Each is packed as 0xRRGGBB, the form that the expected palettes use.
  png_get_PLTE(png, info, &entries, &count);
  for (int i = 0; i < count; ++i)
    out.palette.push_back(static_cast<uint32_t>(entries[i].red << 16 | entries[i].green << 8 |
                                                entries[i].blue));
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  // Row y starts at y * width, the same layout as the screen's pages, so the two vectors can be
  // compared whole.
  for (int y = 0; y < out.height; ++y) png_read_row(png, &out.pixels[static_cast<size_t>(y) * out.width], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

struct ShotCase {
  int driver, mode;
  int width, height;
  std::vector<uint32_t> palette;  // as opened, before changes
};

TEST(Screenshot, ThePngIsTheVisiblePageInItsColours) {
  const ShotCase cases[] = {
      {VGA, VGAMED, 640, 350, {std::begin(support::egadefaultrgb), std::end(support::egadefaultrgb)}},
      {CGA, CGAC3, 320, 200, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
      {HERCMONO, HERCMONOHI, 720, 348, {0x000000, 0xFFFFFF}},
      {MCGA, MCGAHI, 640, 480, {0x000000, 0xFFFFFF}},
  };
  support::scratch dir;
  const std::string path = (dir / "shot.png").string();
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.driver);
    gfxtest::usebackend();
    gfxtest::open(c.driver, c.mode);
    // The highest colour number, 15 on VGA, 3 in CGAC3 and 1 in the two-colour modes, so the
    // drawing fits each mode.
    int maxc = getmaxcolor();
    putpixel(0, 0, maxc);
    putpixel(c.width - 1, c.height - 1, 1);
    setfillstyle(SOLID_FILL, maxc);
    bar(10, 10, 19, 19);
    ASSERT_TRUE(pc::writescreenshot(path));
    Png png;
    ASSERT_TRUE(readpng(path, png));
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.palette, c.palette);
    EXPECT_EQ(png.pixels, pc::screen().pages[0]);
    // Equal vectors alone would also pass for a blank page; this pins a pixel known to have been
    // drawn.
    EXPECT_EQ(png.pixels[0], maxc);
    closegraph();
  }
}

// The pages hold different colours at (1, 2): 9 on the visible page 1 and 4 on page 0, which is
// active at the end. Finding 9 at entry 2 * 640 + 1 = 1281 proves that the visual page was saved.
// Value 36 in palette entry 9 must come out as 0xFF0000, although graphics is closed before the
// shot.
TEST(Screenshot, ShowsTheVisualPageWithPaletteChangesAndOutlivesClosegraph) {
  support::scratch dir;
  const std::string path = (dir / "shot.png").string();
  gfxtest::usebackend();
  gfxtest::open(EGA, EGAHI);
  setactivepage(1);
  putpixel(1, 2, 9);
  setvisualpage(1);
  setpalette(9, 36);
  setactivepage(0);
  putpixel(1, 2, 4);
  closegraph();
  ASSERT_TRUE(pc::writescreenshot(path));
  Png png;
  ASSERT_TRUE(readpng(path, png));
  EXPECT_EQ(png.pixels[2 * 640 + 1], 9);
  EXPECT_EQ(png.palette.at(9), 0xFF0000u);
}

TEST(Screenshot, AnUnwritablePathFails) {
  gfxtest::usebackend();
  gfxtest::open(VGA, VGAMED);
  EXPECT_FALSE(pc::writescreenshot("/nonexistent-dir/x.png"));
  closegraph();
}

}  // namespace

namespace {

// Runs the game headless in dir; its standard output goes to out.
int runtilven(const std::filesystem::path& dir, const std::vector<std::string>& args, std::string& out) {
  // --headless goes in front of the caller's arguments. The program's status is returned and out
  // is overwritten, not appended to.
  std::vector<std::string> all{"--headless"};
  all.insert(all.end(), args.begin(), args.end());
  support::outcome o = support::tilven(dir, all);
  out = o.out;
  return o.status;
}

// The letter is the argument that forces the mode; colours is the number of palette entries
// expected in the PNG.
struct LetterCase {
  const char* letter;
  int width, height;
  size_t colours;
};

TEST(Program, EachForcedModeScreenshotsAtItsFullResolution) {
  const LetterCase cases[] = {
      {"C", 320, 200, 4},  {"G", 640, 200, 2}, {"M", 640, 200, 2},  {"Q", 640, 480, 2},
      {"E", 640, 350, 16}, {"L", 640, 200, 16}, {"N", 640, 350, 2}, {"H", 720, 348, 2},
      {"V", 640, 350, 16}, {"D", 640, 350, 16},
  };
  support::scratch dir;
  const std::string shot = (dir / "program.png").string();
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(c.letter);
    // The cases share one path, so the previous picture is removed first; otherwise a run that
    // wrote nothing could pass on the old file.
    std::remove(shot.c_str());
    std::string out;
    ASSERT_EQ(runtilven(dir, {c.letter, "--screenshot", shot}, out), 0) << out;
    Png png;
    ASSERT_TRUE(readpng(shot, png));
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.palette.size(), c.colours);
    // The title is on the screen: something besides colour 0.
    size_t lit = 0;
    // Each comparison adds 1 for a pixel that is not colour 0.
    for (uint8_t v : png.pixels) lit += v != 0;
    EXPECT_GT(lit, 1000u);
  }
}

// The numbers printed are the library codes: -2 is grNotDetected and -3 is grFileNotFound, as
// initgraph gives for these adapters. The output is compared whole, so nothing else may be
// printed.
TEST(Program, AdaptersWithoutGraphicsEndWithTheLibraryCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"none", "GRAPHICS ERROR : -2\n"},
      {"ibm8514", "GRAPHICS ERROR : -3\n"},
  };
  support::scratch dir;
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(runtilven(dir, {"--adapter", c.first}, out), 1);
    EXPECT_EQ(out, c.second);
  }
}

}  // namespace

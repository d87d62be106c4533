// Screenshots: an indexed PNG of the visible page whose palette holds the
// colours as they show, also after graphics has been closed.
#include <png.h>

#include <sys/wait.h>

#include <cstdio>

#include "gfxtest.h"

namespace {

struct Png {
  int width = 0, height = 0, depth = 0, type = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> pixels;
};

bool readpng(const std::string& path, Png& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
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
  png_get_PLTE(png, info, &entries, &count);
  for (int i = 0; i < count; ++i)
    out.palette.push_back(static_cast<uint32_t>(entries[i].red << 16 | entries[i].green << 8 |
                                                entries[i].blue));
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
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
      {VGA, VGAMED, 640, 350,
       {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA, 0x555555,
        0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF}},
      {CGA, CGAC3, 320, 200, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
      {HERCMONO, HERCMONOHI, 720, 348, {0x000000, 0xFFFFFF}},
      {MCGA, MCGAHI, 640, 480, {0x000000, 0xFFFFFF}},
  };
  const std::string path = ::testing::TempDir() + "gfx_shot.png";
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.driver);
    gfxtest::usebackend();
    gfxtest::open(c.driver, c.mode);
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
    EXPECT_EQ(png.pixels[0], maxc);
    closegraph();
  }
  std::remove(path.c_str());
}

TEST(Screenshot, ShowsTheVisualPageWithPaletteChangesAndOutlivesClosegraph) {
  const std::string path = ::testing::TempDir() + "gfx_shot2.png";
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
  std::remove(path.c_str());
}

TEST(Screenshot, AnUnwritablePathFails) {
  gfxtest::usebackend();
  gfxtest::open(VGA, VGAMED);
  EXPECT_FALSE(pc::writescreenshot("/nonexistent-dir/x.png"));
  closegraph();
}

}  // namespace

namespace {

// Runs the game headless in the temporary directory; its standard output
// goes to out.
int runtilven(const std::string& args, std::string& out) {
  std::string cmd = "cd '" + ::testing::TempDir() + "' && '" TILVEN_EXE "' --headless " + args;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[256];
  out.clear();
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
  const std::string shot = ::testing::TempDir() + "gfx_program.png";
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(c.letter);
    std::remove(shot.c_str());
    std::string out;
    ASSERT_EQ(runtilven(std::string(c.letter) + " --screenshot '" + shot + "'", out), 0) << out;
    Png png;
    ASSERT_TRUE(readpng(shot, png));
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.palette.size(), c.colours);
    // The title is on the screen: something besides colour 0.
    size_t lit = 0;
    for (uint8_t v : png.pixels) lit += v != 0;
    EXPECT_GT(lit, 1000u);
  }
  std::remove(shot.c_str());
}

TEST(Program, AdaptersWithoutGraphicsEndWithTheLibraryCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"none", "GRAPHICS ERROR : -2\n"},
      {"ibm8514", "GRAPHICS ERROR : -3\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(runtilven(std::string("--adapter ") + c.first, out), 1);
    EXPECT_EQ(out, c.second);
  }
}

}  // namespace

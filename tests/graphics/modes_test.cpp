// Modes, detection, start-up errors and the settings a fresh mode starts with.
#include "gfxtest.h"
#include "support/palette.h"

namespace {

// Opens graphics modes on the test backend and compares what the library calls return with the
// state in pc::screen(). Most tests walk a table of cases, calling usebackend() for each so that
// the display's open and close counts start afresh. The adapter chosen with pc::setadapter
// outlasts a test, so each test that changes it puts "vga" back at its end. Tests on the fixture
// start in VGAMED, with 640 by 350 pixels, 16 colours and two pages.
class Open : public gfxtest::Graphics {};

using gfxtest::display;
using gfxtest::open;
using gfxtest::usebackend;

// Sizes, colours and pages are counts, so the tests compare getmaxx(), getmaxy() and getmaxcolor()
// with one less.
struct ModeCase {
  int driver, mode;
  int width, height, colours, pages;
  pc::ColourModel model;
};

// Colour count and model are checked separately because one does not give the other: CGAC0 and
// EGA64HI both have 4 colours, but the first is Cga4 and the second Ega16.
const ModeCase modecases[] = {
    {CGA, CGAC0, 320, 200, 4, 1, pc::ColourModel::Cga4},
    {CGA, CGAC3, 320, 200, 4, 1, pc::ColourModel::Cga4},
    {CGA, CGAHI, 640, 200, 2, 1, pc::ColourModel::Mono2},
    {MCGA, MCGAC1, 320, 200, 4, 1, pc::ColourModel::Cga4},
    {MCGA, MCGAMED, 640, 200, 2, 1, pc::ColourModel::Mono2},
    {MCGA, MCGAHI, 640, 480, 2, 1, pc::ColourModel::Mono2},
    {EGA, EGALO, 640, 200, 16, 4, pc::ColourModel::Ega16},
    {EGA, EGAHI, 640, 350, 16, 2, pc::ColourModel::Ega16},
    {EGA64, EGA64LO, 640, 200, 16, 1, pc::ColourModel::Ega16},
    {EGA64, EGA64HI, 640, 350, 4, 1, pc::ColourModel::Ega16},
    {EGAMONO, EGAMONOHI, 640, 350, 2, 1, pc::ColourModel::Mono2},
    {HERCMONO, HERCMONOHI, 720, 348, 2, 2, pc::ColourModel::Mono2},
    {VGA, VGALO, 640, 200, 16, 4, pc::ColourModel::Ega16},
    {VGA, VGAMED, 640, 350, 16, 2, pc::ColourModel::Ega16},
    {VGA, VGAHI, 640, 480, 16, 1, pc::ColourModel::Ega16},
};

// Each row gets its own backend, open and close. A page must hold one entry per pixel, so VGAMED
// needs 640 * 350 = 224000 entries in each of its two pages.
TEST(Modes, EveryModeHasItsSizeColoursAndPages) {
  for (const ModeCase& c : modecases) {
    SCOPED_TRACE(testing::Message() << "driver " << c.driver << " mode " << c.mode);
    usebackend();
    open(c.driver, c.mode);
    const pc::Screen& s = pc::screen();
    EXPECT_TRUE(s.open);
    EXPECT_EQ(getmaxx(), c.width - 1);
    EXPECT_EQ(getmaxy(), c.height - 1);
    EXPECT_EQ(getmaxcolor(), c.colours - 1);
    EXPECT_EQ(getgraphmode(), c.mode);
    EXPECT_EQ(s.pagecount, c.pages);
    EXPECT_EQ(static_cast<int>(s.pages.size()), c.pages);
    EXPECT_EQ(s.model, c.model);
    for (const auto& page : s.pages)
      EXPECT_EQ(page.size(), static_cast<size_t>(c.width) * c.height);
    // The last page exists and keeps its own contents.
    setactivepage(c.pages - 1);
    // The far corner in the highest colour proves that the last page is full size and takes the
    // whole colour range.
    putpixel(c.width - 1, c.height - 1, c.colours - 1);
    EXPECT_EQ(getpixel(c.width - 1, c.height - 1), static_cast<unsigned>(c.colours - 1));
    setactivepage(0);
    // With a single page the last page is page 0 itself, so the pixel just drawn would be read
    // back; only modes with more pages can show that page 0 stayed untouched.
    if (c.pages > 1) {
      EXPECT_EQ(getpixel(c.width - 1, c.height - 1), 0u);
    }
    closegraph();
    EXPECT_FALSE(pc::screen().open);
  }
}

struct DetectCase {
  const char* adapter;
  int driver, mode;
};

// Detection only names a driver and mode and opens nothing. That is why ibm8514 succeeds here with
// grOk, while initgraph with DETECT on the same adapter ends in grFileNotFound.
TEST(Modes, DetectionFindsTheBestModeOfTheAdapter) {
  const DetectCase cases[] = {
      {"vga", VGA, VGAHI},         {"ega", EGA, EGAHI},          {"ega64", EGA64, EGA64HI},
      {"egamono", EGAMONO, EGAMONOHI}, {"cga", CGA, CGAHI},      {"mcga", MCGA, MCGAHI},
      {"herc", HERCMONO, HERCMONOHI},  {"ibm8514", IBM8514, 0},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.adapter);
    usebackend();
    ASSERT_TRUE(pc::setadapter(c.adapter));
    // No case expects -1, so a value left unwritten by detectgraph shows up as a failure.
    int d = -1, m = -1;
    detectgraph(&d, &m);
    EXPECT_EQ(d, c.driver);
    EXPECT_EQ(m, c.mode);
    EXPECT_EQ(graphresult(), grOk);
  }
  // An unknown adapter name is reported through the return value.
  EXPECT_FALSE(pc::setadapter("tandy"));
  pc::setadapter("vga");
}

// initgraph reads DETECT from d and writes the driver it found back into it. The width proves that
// the mode was really opened: 720 columns on Hercules give a getmaxx() of 719.
TEST(Modes, InitgraphWithDetectOpensTheDetectedMode) {
  usebackend();
  pc::setadapter("herc");
  int d = DETECT, m = 0;
  initgraph(&d, &m, "");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(d, HERCMONO);
  EXPECT_EQ(getmaxx(), 719);
  closegraph();
  pc::setadapter("vga");
}

// The adapter decides the outcome in the DETECT rows; the other rows fail on the driver or mode
// number they ask for, even with a "vga" adapter.
struct FailCase {
  const char* adapter;
  int driver, mode;
  int code;
};

TEST(Modes, StartUpFailuresGiveTheLibraryCodes) {
  const FailCase cases[] = {
      {"none", DETECT, 0, grNotDetected},     {"ibm8514", DETECT, 0, grFileNotFound},
      {"vga", IBM8514, 0, grFileNotFound},    {"vga", ATT400, 0, grFileNotFound},
      {"vga", PC3270, 0, grFileNotFound},     {"vga", VGA, 7, grInvalidMode},
      {"vga", CGA, 5, grInvalidMode},         {"vga", 11, 0, grInvalidDriver},
      {"none", grNotDetected, 0, grNotDetected},  // detectgraph's failure handed on
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.adapter << " driver " << c.driver);
    usebackend();
    pc::setadapter(c.adapter);
    int d = c.driver, m = c.mode;
    initgraph(&d, &m, "");
    // Reading the result also clears it, so the code has to be compared on the first call; the
    // second call must already give grOk.
    EXPECT_EQ(graphresult(), c.code);
    EXPECT_EQ(graphresult(), grOk) << "graphresult resets";
    EXPECT_FALSE(pc::screen().open);
    EXPECT_EQ(display().opens, 0) << "no display is opened for a refused driver";
  }
  pc::setadapter("vga");
  int d = -1, m = -1;
  pc::setadapter("none");
  // With no adapter the error code lands in the driver argument as well as in graphresult. A
  // program that passes that driver on to initgraph gets the same code again, as the last table
  // row checks.
  detectgraph(&d, &m);
  EXPECT_EQ(d, grNotDetected);
  EXPECT_EQ(graphresult(), grNotDetected);
  pc::setadapter("vga");
}

// Driver and mode are valid here, so the refusal comes from the display: it is asked once, and its
// opencode becomes the graphresult. The code is set after usebackend(), which installs a fresh
// backend.
TEST(Modes, ADisplayThatCannotOpenFailsInitgraphWithItsCode) {
  usebackend();
  display().opencode = grNotDetected;
  int d = VGA, m = VGAMED;
  initgraph(&d, &m, "");
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_EQ(display().opens, 1);
  EXPECT_FALSE(pc::screen().open);
}

// The second closegraph finds nothing open and must not reach the display again, so the count
// stays at 1.
TEST(Modes, ClosegraphClosesTheDisplayOnce) {
  usebackend();
  open(EGA, EGAHI);
  EXPECT_EQ(display().opens, 1);
  closegraph();
  closegraph();
  EXPECT_EQ(display().closes, 1);
}

TEST(Modes, ForcedDriversWorkWhateverTheAdapter) {
  usebackend();
  pc::setadapter("cga");
  open(VGA, VGAMED);
  EXPECT_EQ(getmaxy(), 349);
  closegraph();
  pc::setadapter("vga");
}

TEST(Modes, ResidentDriversRegister) {
  for (int drv : {CGA_driver, EGAVGA_driver, Herc_driver}) EXPECT_GE(registerbgidriver(drv), 0);
  EXPECT_LT(registerbgidriver(99), 0);
  // Reads away any error code the refused registration left, so that it cannot reach a later test.
  graphresult();
}

// Moves the settings off their defaults and marks the same pixel on both pages, then sets the same
// mode again. Marking both pages matters: clearing just the active one would leave the other pixel
// at 5.
TEST_F(Open, AFreshModeStartsWithTheLibraryDefaults) {
  setcolor(3);
  setbkcolor(2);
  setlinestyle(DASHED_LINE, 0, NORM_WIDTH);
  setfillstyle(EMPTY_FILL, 4);
  settextjustify(CENTER_TEXT, TOP_TEXT);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 4);
  setpalette(5, 9);
  setactivepage(1);
  setvisualpage(1);
  putpixel(1, 1, 5);
  setactivepage(0);
  putpixel(1, 1, 5);

  setgraphmode(VGAMED);
  const pc::Screen& s = pc::screen();
  EXPECT_EQ(getcolor(), 15);
  EXPECT_EQ(getbkcolor(), 0);
  fillsettingstype fill;
  getfillsettings(&fill);
  EXPECT_EQ(fill.pattern, SOLID_FILL);
  EXPECT_EQ(fill.color, 15);
  EXPECT_EQ(textheight("H"), 8);
  EXPECT_EQ(s.active, 0);
  EXPECT_EQ(s.visual, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.palette[i], support::egadefault[i]) << i;
  EXPECT_EQ(getpixel(1, 1), 0u);
  setactivepage(1);
  EXPECT_EQ(getpixel(1, 1), 0u);
  setactivepage(0);
  // A solid line again: 17 pixels all drawn.
  line(0, 5, 16, 5);
  EXPECT_EQ(gfxtest::pixels(0, 5, 16, 5)[0], "fffffffffffffffff");
  // Text left/top again.
  outtextxy(100, 100, "I");
  EXPECT_EQ(getpixel(101, 100), 15u);
}

// In the four-colour modes the mode number doubles as the palette number, so the loop can compare
// cgapalette with p directly. CGAHI then shows that the same call also changes resolution, from
// 320 to 640 columns.
TEST(Modes, SetgraphmodeInTheFourColourModeSelectsThePalette) {
  usebackend();
  open(CGA, CGAC3);
  EXPECT_EQ(pc::screen().cgapalette, 3);
  for (int p = CGAC0; p <= CGAC3; ++p) {
    setgraphmode(p);
    EXPECT_EQ(pc::screen().cgapalette, p);
    EXPECT_EQ(getmaxx(), 319);
  }
  setgraphmode(CGAHI);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxcolor(), 1);
  closegraph();
}

// Pages are stored row by row, so pixel (10, 10) is entry 10 * 640 + 10 = 6410. Drawing and
// cleardevice follow the active page, while setvisualpage changes what is shown and therefore
// raises the version.
TEST_F(Open, PagesAreDrawnAndShownSeparately) {
  setactivepage(1);
  putpixel(10, 10, 9);
  EXPECT_EQ(pc::screen().pages[0][10 * 640 + 10], 0);
  EXPECT_EQ(pc::screen().pages[1][10 * 640 + 10], 9);
  uint64_t v = pc::screen().version;
  setvisualpage(1);
  EXPECT_GT(pc::screen().version, v);
  EXPECT_EQ(pc::screen().visual, 1);
  setactivepage(0);
  cleardevice();
  setactivepage(1);
  EXPECT_EQ(getpixel(10, 10), 9u) << "page 1 keeps its contents";
  // Pages the mode does not have are refused.
  setactivepage(2);
  EXPECT_EQ(pc::screen().active, 1);
  setvisualpage(-1);
  EXPECT_EQ(pc::screen().visual, 1);
}

}  // namespace

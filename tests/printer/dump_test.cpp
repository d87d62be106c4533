// The screen dump as the printer receives it: bands, counts, bits, and Esc.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/printdump.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "support/backend.h"
#include "support/files.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes readfile(const std::string& path) { return support::readbytes(path); }

// One band as the printer gets it, taken apart again.
struct band {
  // Taken from the header; after parsedump it equals columns.size(). Each column byte holds eight
  // rows, the top one in bit 0x80.
  int count;
  bytes columns;
};

// Splits a dump into its bands; fails the test on any byte out of place.
std::vector<band> parsedump(const bytes& b, bool* endsclean) {
  std::vector<band> bands;
  size_t i = 0;
  *endsclean = false;
  while (i < b.size()) {
    // The form feed is looked for only where a band could start. A column byte of 0x0C is not
    // mistaken for it, because column data is stepped over by its count.
    if (b[i] == 0x0C) {
      *endsclean = i + 1 == b.size();
      break;
    }
    if (i + 7 > b.size() || b[i] != 0x1B || b[i + 1] != '1' || b[i + 2] != 0x1B ||
        b[i + 3] != '*' || b[i + 4] != 4) {
      ADD_FAILURE() << "band header expected at byte " << i;
      return bands;
    }
    band bd;
    // The low byte comes first: 127 and 2 give 127 + 256 * 2 = 639 columns.
    bd.count = b[i + 5] + 256 * b[i + 6];
    i += 7;
    // The extra byte is the line feed, so the read of b[i] after the columns stays inside the
    // data.
    if (i + bd.count + 1 > b.size()) {
      ADD_FAILURE() << "band at byte " << i << " cut short";
      return bands;
    }
    bd.columns.assign(b.begin() + i, b.begin() + i + bd.count);
    i += bd.count;
    if (b[i] != 0x0A) {
      ADD_FAILURE() << "line feed expected at byte " << i;
      return bands;
    }
    ++i;
    bands.push_back(bd);
  }
  return bands;
}

class PrintDump : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::useendlessheadless();
    // A key left waiting could be taken by the dump, and an Esc would cut it short.
    pc::keyclear();
    char name[] = "/tmp/tilvenprnXXXXXX";
    // mkstemp creates the file and writes its final name into the array. Only the name is needed,
    // so the descriptor is closed at once.
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path = name;
    pc::setprintertarget(0, path);
    open(EGA, EGAHI);
  }
  void TearDown() override {
    closegraph();
    pc::setprintertarget(0, "/dev/null");
    std::remove(path.c_str());
  }
  // SetUp has already opened a mode, so the old one is closed before another is opened. An ASSERT
  // that fails here ends only this helper.
  static void open(int driver, int mode) {
    closegraph();
    ASSERT_TRUE(support::opengraphics(driver, mode));
  }
  static void fillscreen(int colour) {
    setfillstyle(SOLID_FILL, colour);
    bar(0, 0, getmaxx(), getmaxy());
  }
  bytes dump(uint16_t* result = nullptr) {
    uint16_t r = printscreen(0, 0, static_cast<int16_t>(getmaxx()),
                             static_cast<int16_t>(getmaxy()), 0);
    if (result) *result = r;
    return readfile(path);
  }
  // The whole screen in its top colour, dumped with keys waiting: the bands
  // that reached the printer (the dump must end cleanly).
  size_t dumpwithkeys(std::initializer_list<uint16_t> keys, uint16_t* result) {
    // The top colour is not 0, so these bands hold no dots and only their number matters.
    fillscreen(getmaxcolor());
    for (uint16_t key : keys) pc::keypush(key);
    bool clean;
    size_t bands = parsedump(dump(result), &clean).size();
    EXPECT_TRUE(clean);
    return bands;
  }
  std::string path;
};

struct screencase {
  const char* name;
  int driver, mode;
  // The dump leaves out the right edge, so columns is the screen width less one, split into
  // countlow and counthigh: 719 is 207 + 256 * 2. Bands are the height less one, divided by 8 and
  // rounded up: 349 rows make 44.
  int columns, countlow, counthigh, bands;
};

class PrintDumpModes : public PrintDump, public ::testing::WithParamInterface<screencase> {};

TEST_P(PrintDumpModes, WholeScreenHasTheCountsAndBands) {
  const screencase& c = GetParam();
  open(c.driver, c.mode);
  fillscreen(getmaxcolor());
  uint16_t result = 9;
  bytes b = dump(&result);
  EXPECT_EQ(result, 1);
  // Each band adds 8 bytes to its columns and the form feed adds one: on EGA 44 * (7 + 639 + 1) +
  // 1 = 28469.
  ASSERT_EQ(b.size(), static_cast<size_t>(c.bands * (7 + c.columns + 1) + 1));
  EXPECT_EQ(b[5], c.countlow);
  EXPECT_EQ(b[6], c.counthigh);
  bool clean;
  std::vector<band> bands = parsedump(b, &clean);
  EXPECT_TRUE(clean);
  ASSERT_EQ(static_cast<int>(bands.size()), c.bands);
  for (const band& bd : bands) {
    EXPECT_EQ(bd.count, c.columns);
    for (uint8_t col : bd.columns) ASSERT_EQ(col, 0) << "no black pixel, no dot";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PrintDumpModes,
                         ::testing::Values(screencase{"ega640x350", EGA, EGAHI, 639, 127, 2, 44},
                                           screencase{"cga320x200", CGA, CGAC0, 319, 63, 1, 25},
                                           screencase{"herc720x348", HERCMONO, HERCMONOHI, 719,
                                                      207, 2, 44}),
                         [](const ::testing::TestParamInfo<screencase>& i) {
                           // The name becomes part of the test's name, where GoogleTest takes only
                           // letters, digits and underscores.
                           return std::string(i.param.name);
                         });

TEST_F(PrintDump, BlackScreenPrintsSolidBandsAndPaperBelowTheScreen) {
  fillscreen(0);
  bool clean;
  std::vector<band> bands = parsedump(dump(), &clean);
  ASSERT_EQ(bands.size(), 44u);
  for (size_t i = 0; i + 1 < bands.size(); ++i) {
    for (uint8_t col : bands[i].columns) ASSERT_EQ(col, 0xFF) << "band " << i;
  }
  // The last band covers rows 344 to 351; 350 and 351 are off the screen.
  for (uint8_t col : bands.back().columns) ASSERT_EQ(col, 0xFC);
}

TEST_F(PrintDump, EveryDotIsABlackPixel) {
  // A pattern that no simple mistake (swapped bits, off by one row or
  // column, colours other than 0 taken for black) reproduces.
  fillscreen(getmaxcolor());
  unsigned seed = 12345;
  for (int y = 0; y <= getmaxy(); ++y) {
    for (int x = 0; x <= getmaxx(); ++x) {
      // Unsigned arithmetic wraps, and the seed is fixed, so every run draws the same pattern.
      seed = seed * 1103515245u + 12345u;
      putpixel(x, y, (seed >> 16) % 16);
    }
  }
  // Right and bottom are not included, which leaves 587 columns and 328 rows, exactly 41 bands.
  // The odd left and top edges keep the bands out of step with multiples of 8 on the screen.
  const int left = 13, top = 5, right = 600, bottom = 333;
  ASSERT_EQ(printscreen(left, top, right, bottom, 0), 1);
  bool clean;
  std::vector<band> bands = parsedump(readfile(path), &clean);
  EXPECT_TRUE(clean);
  const int width = right - left, height = bottom - top;
  ASSERT_EQ(static_cast<int>(bands.size()), (height + 7) / 8);
  int dots = 0;
  for (size_t i = 0; i < bands.size(); ++i) {
    ASSERT_EQ(bands[i].count, width);
    for (int x = 0; x < width; ++x) {
      for (int pin = 0; pin < 8; ++pin) {
        // Pin 0 is the top row of a band and the highest bit. In band 2, pin 3 is row 5 + 16 + 3 =
        // 24, tested with mask 0x10.
        int sx = left + x, sy = top + static_cast<int>(i) * 8 + pin;
        bool dot = (bands[i].columns[x] & (0x80 >> pin)) != 0;
        ASSERT_EQ(dot, getpixel(sx, sy) == 0) << "pixel " << sx << "," << sy;
        dots += dot;
      }
    }
  }
  // Without this, a pattern with no black pixels would match an empty dump. The bound is 6016
  // dots, about half of what is expected.
  EXPECT_GT(dots, width * height / 32);  // the pattern has about one black in 16
}

TEST_F(PrintDump, EscInTheFirstBandEndsThePageAndReportsIt) {
  fillscreen(getmaxcolor());
  // The high byte is the scan code and the low byte the character, here 0x1B for Esc. The band
  // under way is still finished, so the file holds one band, its line feed and the form feed.
  pc::keypush(0x011B);
  uint16_t result = 9;
  bytes b = dump(&result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(b.size(), 7u + 639u + 2u);
  EXPECT_EQ(b[b.size() - 2], 0x0A);
  EXPECT_EQ(b.back(), 0x0C);
  EXPECT_FALSE(pc::keywaiting());
}

TEST_F(PrintDump, OtherKeysAreConsumedAndPrintingGoesOn) {
  uint16_t result = 9;
  // 0x4800 has a zero low byte, as extended keys do, and must be taken whole.
  size_t bands = dumpwithkeys({0x1E61, 0x4800, 0x1C0D}, &result);  // an arrow among them
  EXPECT_EQ(result, 1);
  EXPECT_EQ(bands, 44u);
  EXPECT_FALSE(pc::keywaiting());
  EXPECT_EQ(kbhit(), 0) << "no half of an extended key left over";
}

TEST_F(PrintDump, EscAfterAnotherKeyStillStops) {
  uint16_t result = 9;
  // One key is taken per band: the first band uses up the letter and the second meets Esc, which
  // makes two bands.
  EXPECT_EQ(dumpwithkeys({0x1E61, 0x011B}, &result), 2u);
  EXPECT_EQ(result, 0);
}

TEST_F(PrintDump, ReversedRectangleSendsOnlyTheFormFeed) {
  // With both sides negative there are no bands, yet the result is 1, as for a dump that was not
  // stopped.
  EXPECT_EQ(printscreen(100, 100, 50, 50, 0), 1);
  EXPECT_EQ(readfile(path), bytes{0x0C});
}

TEST_F(PrintDump, PortOneGoesToItsOwnTarget) {
  char name[] = "/tmp/tilvenlpt2XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  pc::setprintertarget(1, name);
  fillscreen(getmaxcolor());
  printscreen(0, 0, 7, 7, 1);
  EXPECT_TRUE(readfile(path).empty());
  // Corners 0 and 7 give 7 columns and one band. After the count bytes 7 and 0 come seven empty
  // columns, the line feed and the form feed.
  bytes expected = {0x1B, '1', 0x1B, '*', 4, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x0C};
  EXPECT_EQ(readfile(name), expected);
  // TearDown resets only port 0, so this test has to put port 1 back itself.
  pc::setprintertarget(1, "/dev/null");
  std::remove(name);
}

}  // namespace

// The print preview: where a known stream puts its dots, and the tool's
// command line and pictures.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// The interpreter is the library the tool and the page share.
#include "printsheet/escp.h"
#include "support/run.h"

namespace {

using bytes = std::vector<uint8_t>;
// Tolerance in inches. Positions are sums of fractions such as 1/80 and 7/72 that have no exact
// double, so they are compared within this and not for equality.
constexpr double near = 1e-9;

// Makes one printed line: ESC 1 sets the line spacing to 7/72 inch, ESC * 4 starts an 8-pin image
// at 80 dots an inch, and each byte is one column with bit 7 as the top pin. The closing line feed
// moves down those 7/72 inch.
bytes band(std::initializer_list<uint8_t> columns) {
  // The column count goes low byte first: 80 columns give 80, 0 and 300 would give 44, 1.
  bytes b = {0x1B, '1', 0x1B, '*', 4, static_cast<uint8_t>(columns.size() % 256),
             static_cast<uint8_t>(columns.size() / 256)};
  for (uint8_t c : columns) b.push_back(c);
  b.push_back(0x0A);
  return b;
}

// Strings the parts together in order with nothing between them, so a part may be a whole band or
// a bare control byte such as the form feed {0x0C}.
bytes join(std::initializer_list<bytes> parts) {
  bytes all;
  for (const bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Eight pins 1/72 inch apart span 7/72 from first to last, the same as the line spacing. So the
// bottom pin of one band and the top pin of the next meet on one row. The third dot at the left
// margin also shows that a line feed alone returns the head there.
TEST(PreviewStream, BandsOf80DotsAnInchOverlapByOneDot) {
  preview::printout out = preview::interpret(join({band({0x80, 0x01}), band({0x80}), {0x0C}}));
  ASSERT_EQ(out.sheets.size(), 1u);
  const std::vector<preview::dot>& d = out.sheets[0];
  ASSERT_EQ(d.size(), 3u);
  const double x0 = preview::leftmargin, y0 = preview::topofform;
  EXPECT_NEAR(d[0].x, x0, near);                 // first column, top pin
  EXPECT_NEAR(d[0].y, y0, near);
  EXPECT_NEAR(d[1].x, x0 + 1.0 / 80, near);      // second column, bottom pin
  EXPECT_NEAR(d[1].y, y0 + 7.0 / 72, near);
  EXPECT_NEAR(d[2].x, x0, near);                 // next band, top pin: on the row above
  EXPECT_NEAR(d[2].y, y0 + 7.0 / 72, near);      // had its bottom pin
}

// 0x41 is 0100 0001, so bits 6 and 0 fire. Bit b lies (7 - b)/72 inch below the top pin, and the
// dots of a column are stored from the top down.
TEST(PreviewStream, BitsRunFromTheTopPinDown) {
  preview::printout out = preview::interpret(join({band({0x41}), {0x0C}}));
  ASSERT_EQ(out.sheets[0].size(), 2u);
  EXPECT_NEAR(out.sheets[0][0].y - preview::topofform, 1.0 / 72, near);  // bit 6: second pin
  EXPECT_NEAR(out.sheets[0][1].y - preview::topofform, 7.0 / 72, near);  // bit 0: eighth pin
}

TEST(PreviewStream, FormFeedsMakeSheets) {
  struct sheetcase {
    bytes stream;
    size_t sheets;
    std::vector<size_t> dotsper;
  };
  // An empty stream still gives one blank sheet, and a form feed at the very end opens no further
  // one. Two feeds in a row do eject a blank sheet, hence the counts 8 and 0. A column of 0xFF
  // gives eight dots and 0x80 gives one.
  const sheetcase cases[] = {
      {{}, 1, {0}},
      {{0x0C}, 1, {0}},
      {join({band({0xFF}), {0x0C}, band({0x80}), {0x0C}}), 2, {8, 1}},
      {join({band({0xFF}), {0x0C, 0x0C}}), 2, {8, 0}},
      {join({band({0xFF}), {0x0C}, band({0x80})}), 2, {8, 1}},  // last sheet not ejected
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    preview::printout out = preview::interpret(cases[i].stream);
    // Has to be an ASSERT: with a wrong sheet count the loop below could index past the end of
    // dotsper.
    ASSERT_EQ(out.sheets.size(), cases[i].sheets) << "case " << i;
    for (size_t p = 0; p < out.sheets.size(); ++p) {
      EXPECT_EQ(out.sheets[p].size(), cases[i].dotsper[p]) << "case " << i << " sheet " << p;
    }
  }
}

TEST(PreviewStream, ContinuousPaperRunsOntoTheNextSheet) {
  // 12 inches of line feeds at 1/6 inch, then one dot: on the second sheet.
  bytes b(72, 0x0A);
  // ESC K with the count 1, 0 and a single column firing the top pin.
  bytes img = {0x1B, 'K', 1, 0, 0x80};
  b.insert(b.end(), img.begin(), img.end());
  preview::printout out = preview::interpret(b);
  ASSERT_EQ(out.sheets.size(), 2u);
  ASSERT_EQ(out.sheets[1].size(), 1u);
  // The paper starts at topofform and 72 feeds of 1/6 inch add 12 inches; taking off one sheet
  // length gives the place on the second sheet. No form feed is sent, so the length of the paper
  // alone must turn the page.
  EXPECT_NEAR(out.sheets[1][0].y, 12.0 + preview::topofform - preview::sheetlength, near);
  EXPECT_NEAR(out.sheets[1][0].x, preview::leftmargin, near);
}

// ESC 3 counts in 1/216 inch, so 36 gives 36/216 = 1/6. The first ESC L column is blank: it prints
// no dot but moves the head, so the next dot is at the left margin only if the carriage return
// took the head back.
TEST(PreviewStream, DensitiesAndSpacingsOfOtherCommands) {
  // ESC * 0 (60 an inch), ESC 3 36 (1/6 inch), a carriage return, ESC L.
  bytes b = {0x1B, '*', 0, 2, 0, 0x80, 0x80, 0x1B, '3', 36, 0x0A,
             0x1B, 'L', 1, 0, 0x00, 0x0D, 0x1B, 'L', 1, 0, 0x80};
  preview::printout out = preview::interpret(b);
  ASSERT_EQ(out.sheets[0].size(), 3u);
  EXPECT_NEAR(out.sheets[0][1].x - out.sheets[0][0].x, 1.0 / 60, near);
  EXPECT_NEAR(out.sheets[0][2].y - out.sheets[0][0].y, 1.0 / 6, near);
  EXPECT_NEAR(out.sheets[0][2].x, preview::leftmargin, near);
}

// The streams break off after the ESC, before the density, between the two count bytes, after one
// of ten promised columns, and before the operand of ESC 3. Each must still yield one sheet.
TEST(PreviewStream, TruncatedStreamsEndQuietly) {
  const bytes cases[] = {{0x1B}, {0x1B, '*'}, {0x1B, '*', 4, 10}, {0x1B, '*', 4, 10, 0, 0xFF},
                         {0x1B, '3'}};
  for (const bytes& b : cases) {
    preview::printout out = preview::interpret(b);
    EXPECT_EQ(out.sheets.size(), 1u);
  }
}

// The tool itself.
const std::string tool = std::string(TILVEN_BINARY_DIR) + "/printpreview";

struct runresult {
  int status;
  std::string err;
};

// Takes the arguments as one string and keeps just the exit status and the error text, which is
// what the tests below check.
runresult run(const std::string& args, support::limits lim = {}) {
  support::outcome o =
      support::tool("printpreview", std::filesystem::temp_directory_path(), support::words(args), lim);
  return {o.status, o.err};
}

struct image {
  int width = 0, height = 0;
  std::vector<uint8_t> gray;
  // Turns inches from the top left corner into a pixel, rounding down: at 144 pixels an inch, x =
  // 0.5 is column 72. There is no range check, so the point must lie on the sheet.
  int at(double xin, double yin, int ppi) const {
    int x = static_cast<int>(xin * ppi), y = static_cast<int>(yin * ppi);
    return gray[static_cast<size_t>(y) * width + x];
  }
};

// Reads a PNG as 8-bit gray whatever its own format. False means that the file could not be opened
// or decoded, which the tests also use to show that a sheet was not written.
bool readpng(const std::string& path, image* img) {
  png_image p{};
  p.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&p, path.c_str())) return false;
  // Must come after the header is read, which sets the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on it. One byte a pixel and packed rows are what image::at
  // counts on.
  p.format = PNG_FORMAT_GRAY;
  img->width = p.width;
  img->height = p.height;
  img->gray.resize(PNG_IMAGE_SIZE(p));
  return png_image_finish_read(&p, nullptr, img->gray.data(), 0, nullptr) != 0;
}

class PreviewTool : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so a build without the tool reports skipped
  // tests and no failures.
  void SetUp() override {
    if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "printpreview not built: " << tool;
  }
  std::string temp(const std::string& name) { return (dir / name).string(); }
  support::scratch dir;
};

TEST_F(PreviewTool, UsageErrorsAreOneLineAndStatusTwo) {
  // No argument, one, three, and an unknown option in place of the input: the tool wants exactly
  // an input and an output.
  for (const char* args : {"", "only-one.prn", "a b c", "--bogus x.png"}) {
    runresult r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
  EXPECT_EQ(run("--help").status, 0);
}

// Input that is not a printout, or far too much of one: one line, status 2,
// no sheet written and nothing thrown.
TEST_F(PreviewTool, BadAndOverlongInputIsOneLineAndStatusTwo) {
  std::string feeds = temp("feeds.prn"), out = temp("feeds.png");
  support::writefile(feeds, std::string(10240, '\n'));  // 361 sheets of paper
  struct badcase {
    std::string input, says;
  };
  const badcase cases[] = {
      {"/nonexistent/in.prn", "No such file or directory"},
      {"/tmp", "/tmp: Is a directory"},
      {feeds, "runs past 100 sheets"},
  };
  for (const badcase& c : cases) {
    runresult r = run(c.input + " " + out);
    EXPECT_EQ(r.status, 2) << c.input;
    EXPECT_EQ(r.err.rfind("printpreview: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The cases share one output name, so a single look after the loop covers them.
  EXPECT_NE(access(out.c_str(), F_OK), 0);
}

TEST_F(PreviewTool, AFullDiskLeavesTheOlderSheetWhole) {
  std::string in = temp("band.prn"), out = temp("band.png");
  // The length is passed because the column count holds a zero byte; without it the string would
  // end right after the 2.
  support::writefile(in, std::string("\x1b*\x04\x02\x00\xff\xff\n\x0c", 10));
  support::writefile(out, "an older sheet\n");
  runresult r = run(in + " " + out, support::limits{0, 0});
  EXPECT_EQ(r.status, 2);
  // One line, the tool's own: none of the PNG library's before it.
  EXPECT_EQ(r.err.rfind("printpreview: cannot write ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(support::readfile(out), "an older sheet\n");
}

TEST_F(PreviewTool, DotsLandOnLetterPaperWhereThePinsFired) {
  // A solid black 80-column block of three bands: one inch wide, 22/72 high.
  bytes solid(80, 0xFF);
  bytes stream;
  for (int i = 0; i < 3; ++i) {
    bytes b = {0x1B, '1', 0x1B, '*', 4, 80, 0};
    stream.insert(stream.end(), b.begin(), b.end());
    stream.insert(stream.end(), solid.begin(), solid.end());
    stream.push_back(0x0A);
  }
  stream.push_back(0x0C);
  std::string in = temp("block.prn"), out = temp("block.png");
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()),
                                            static_cast<std::streamsize>(stream.size()));
  ASSERT_EQ(run(in + " " + out).status, 0);
  image img;
  ASSERT_TRUE(readpng(out, &img));
  // 8.5 inches is 17/2, so pixels an inch are width * 2 / 17 in whole numbers: a sheet 1224 pixels
  // wide gives 144.
  const int ppi = img.width * 2 / 17;  // 8.5 inches across
  ASSERT_GT(ppi, 100);
  EXPECT_NEAR(img.height, 11 * ppi, 1);
  const double x0 = preview::leftmargin, y0 = preview::topofform;
  EXPECT_LT(img.at(x0 + 0.5, y0 + 0.1, ppi), 100) << "inside the block";
  // The third band starts 14/72 down and its bottom pin is 7/72 below that, so 21/72 is the last
  // printed row.
  EXPECT_LT(img.at(x0 + 0.9, y0 + 21.0 / 72, ppi), 100) << "inside the last band";
  EXPECT_EQ(img.at(x0 + 1.2, y0 + 0.1, ppi), 255) << "right of the block";
  // The block ends about 22/72 = 0.31 inch down, so 0.4 is clear paper. Unprinted paper must be
  // exactly 255, while a printed spot need only be darker than 100.
  EXPECT_EQ(img.at(x0 + 0.5, y0 + 0.4, ppi), 255) << "below the block";
  EXPECT_EQ(img.at(4, 8, ppi), 255) << "the rest of the sheet";
}

TEST_F(PreviewTool, SeveralSheetsAreNumbered) {
  std::string in = temp("two.prn"), out = temp("two.png");
  std::string sheet1 = temp("two-1.png"), sheet2 = temp("two-2.png");
  bytes stream = join({band({0xFF}), {0x0C}, band({0xFF}), {0x0C}});
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()),
                                            static_cast<std::streamsize>(stream.size()));
  ASSERT_EQ(run(in + " " + out).status, 0);
  image img;
  EXPECT_TRUE(readpng(sheet1, &img));
  EXPECT_TRUE(readpng(sheet2, &img));
  // With more than one sheet the number goes before the extension, and the plain name is not
  // written.
  EXPECT_FALSE(readpng(out, &img));
}

// An output that names the input, by any name, or a numbered sheet that
// would land on it: refused with one line, the input left as it was.
TEST_F(PreviewTool, NoSheetIsWrittenOverTheInput) {
  const std::string one = temp("dump.prn");
  support::writefile(one, std::string("\x1b*\x04\x02\x00\xff\xff\n\x0c", 10));
  // A hard link gives the input a second name with nothing in common in the path, so comparing
  // names would not find the clash.
  ASSERT_EQ(::link(one.c_str(), temp("other.png").c_str()), 0);
  const std::string two = temp("x-2.png");
  // Two sheets are needed here: the output x.png then becomes x-1.png and x-2.png, and the second
  // is the input itself.
  const std::string twosheets = std::string("\x1b*\x04\x01\x00\xff\x0c\x1b*\x04\x01\x00\xff\x0c", 14);
  support::writefile(two, twosheets);
  struct refusal {
    std::string input, output, says;
  };
  const refusal cases[] = {
      {one, one, temp("dump.prn") + " would write over the input " + one},
      {one, temp("other.png"), "other.png would write over the input"},
      {two, temp("x.png"), "x-2.png would write over the input " + two},
  };
  for (const refusal& c : cases) {
    const std::string before = support::readfile(c.input);
    runresult r = run(c.input + " " + c.output);
    EXPECT_EQ(r.status, 2) << c.output;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(support::readfile(c.input), before);
  }
  // The clash is with sheet 2, so a missing sheet 1 shows that the tool refuses before it writes
  // the first sheet.
  EXPECT_FALSE(std::filesystem::exists(temp("x-1.png")));
}

// A FIFO is read as a stream: the tool waits for a writer that comes a
// second later and draws what it sent.
TEST_F(PreviewTool, AFifoIsReadAsAStream) {
  const std::string fifo = temp("printer"), out = temp("fifo.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  bytes solid(80, 0xFF), stream = {0x1B, '*', 4, 80, 0};
  stream.insert(stream.end(), solid.begin(), solid.end());
  stream.push_back(0x0C);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Opening a FIFO for writing blocks until a reader has it open, so the bytes cannot be sent
    // before the tool listens.
    std::ofstream(fifo, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()),
                                                static_cast<std::streamsize>(stream.size()));
  });
  runresult r = run(fifo + " " + out, support::limits{20});
  // Join before the first ASSERT: a failed ASSERT returns from the test, and destroying a thread
  // that is still joinable ends the whole program. The thread also uses fifo and stream by
  // reference.
  writer.join();
  ASSERT_EQ(r.status, 0) << r.err;
  image img;
  ASSERT_TRUE(readpng(out, &img));
  // The band has 80 * 8 = 640 dots, so more than 1000 dark pixels also means that a dot covers
  // more than one pixel.
  EXPECT_GT(std::count_if(img.gray.begin(), img.gray.end(), [](uint8_t g) { return g < 100; }), 1000);
}

}  // namespace

// PCX pictures in the running game, headless through scripts: chosen with the
// PCX command, drawn at START, and every failure on the message line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../spine/runner.h"

namespace fs = std::filesystem;

namespace {

// Title skipped, TILVEN in the picker; then PCX, the first file, and START.
const char* const pickandstart =
    "key space\nwait 100\nkey enter\nwait 100\n"
    "key down\nkey down\nkey enter\nwait 100\nkey enter\nwait 100\n"
    "key enter\nwait 300\nshot shown.png\nkey a\nwait 700\n";

struct Ppm {
  int width = 0, height = 0;
  std::string rgb;
};

// Reads a binary PPM as netpbm writes it.
bool readppm(const std::string& bytes, Ppm& out) {
  std::istringstream in(bytes);
  std::string magic;
  int maxval = 0;
  in >> magic >> out.width >> out.height >> maxval;
  if (magic != "P6" || maxval != 255) return false;
  in.get();
  out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
  in.read(&out.rgb[0], static_cast<std::streamsize>(out.rgb.size()));
  return static_cast<size_t>(in.gcount()) == out.rgb.size();
}

bool havetool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class PcxInGame : public ::testing::Test {
 protected:
  fs::path dir;
  std::vector<std::string> texts;

  void SetUp() override {
    dir = testrun::freshdir(std::string("pcx-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::copy_file(fs::path(TILVEN_IMAGES_DIR) / "TILVEN.GRF", dir / "TILVEN.GRF");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  void run(std::vector<std::string> args) {
    testrun::writefile(dir / "script.txt", pickandstart);
    args.insert(args.end(), {"--headless", "--no-mouse", "--seed", "7", "--script", "script.txt",
                             "--transcript", "transcript.txt"});
    testrun::result r = testrun::runtilven(dir, args);
    EXPECT_EQ(r.status, 0);
    texts = testrun::texts(testrun::readfile(dir / "transcript.txt"));
  }
  // Whether the texts hold these, in this order, one after the other.
  bool shows(const std::vector<std::string>& want) const {
    return std::search(texts.begin(), texts.end(), want.begin(), want.end()) != texts.end();
  }
};

struct GameCase {
  const char* name;
  std::vector<std::string> args;
  bool broken;  // a cut-down copy of the picture instead of the picture
  std::vector<std::string> expected;
};

// A failed picture is acknowledged, and the puzzle still starts on what the
// screen shows: the player may cancel at the start prompt.
TEST_F(PcxInGame, MessagesOfEveryOutcome) {
  const std::string prompt = "PRESS ANY KEY TO START, ESC TO CANCEL";
  const std::vector<GameCase> table = {
      {"VGA shows it", {}, false, {"PARROT.PCX", prompt}},
      {"EGA 640x200 shows it", {"L"}, false, {"PARROT.PCX", prompt}},
      {"CGA shows it", {"C"}, false, {"PARROT.PCX", prompt}},
      {"MCGA 640x200 cannot", {"M"}, false, {"CANNOT READ PCX FILE:PRESS ANY KEY", prompt}},
      {"broken file on VGA", {}, true, {"PARROT.PCX", "Display Error:PRESS ANY KEY", prompt}},
      {"broken file on EGA 640x200", {"L"}, true, {"PARROT.PCX", "Display Error:PRESS ANY KEY", prompt}},
      {"broken file on CGA", {"C"}, true, {"PARROT.PCX", "Display Error:PRESS ANY KEY", prompt}},
      {"broken file on Hercules", {"--adapter", "herc"}, true,
       {"PARROT.PCX", "Display Error:PRESS ANY KEY", prompt}},
      {"broken file on EGA mono", {"N"}, true,
       {"PARROT.PCX", "Display Error:PRESS ANY KEY", prompt}},
  };
  std::string picture = testrun::readfile(fs::path(TILVEN_IMAGES_DIR) / "PARROT.PCX");
  ASSERT_GT(picture.size(), 2000u);
  for (const GameCase& gc : table) {
    SCOPED_TRACE(gc.name);
    testrun::writefile(dir / "PARROT.PCX", gc.broken ? picture.substr(0, picture.size() / 2) : picture);
    run(gc.args);
    EXPECT_TRUE(shows(gc.expected)) << ::testing::PrintToString(texts);
  }
}

// The screen at the start prompt is the picture, as netpbm's own decoder reads
// the file, down to the message line.
TEST_F(PcxInGame, ScreenIsThePictureAsAnotherDecoderSeesIt) {
  if (!havetool("pcxtoppm") || !havetool("pngtopnm")) GTEST_SKIP() << "netpbm is not installed";
  fs::copy_file(fs::path(TILVEN_IMAGES_DIR) / "PARROT.PCX", dir / "PARROT.PCX");
  run({});
  ASSERT_TRUE(fs::exists(dir / "shown.png"));
  std::string cmd = "cd '" + dir.string() + "' && pcxtoppm PARROT.PCX > want.ppm 2>/dev/null && " +
                    "pngtopnm shown.png > got.ppm 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Ppm want, got;
  ASSERT_TRUE(readppm(testrun::readfile(dir / "want.ppm"), want));
  ASSERT_TRUE(readppm(testrun::readfile(dir / "got.ppm"), got));
  ASSERT_EQ(got.width, 640);
  ASSERT_EQ(got.height, 350);
  ASSERT_EQ(want.width, 640);
  ASSERT_EQ(want.height, 350);
  const int band = 350 - 13;  // the message line covers the rest
  int wrong = 0;
  for (int y = 0; y < band; ++y)
    for (int x = 0; x < 640; ++x) {
      size_t at = (static_cast<size_t>(y) * 640 + x) * 3;
      if (want.rgb.compare(at, 3, got.rgb, at, 3) != 0) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

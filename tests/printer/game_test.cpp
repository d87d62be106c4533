// PRINT in the running game: the menus, the bytes on the port, Esc, and a
// port that cannot print.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readfile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Esc cuts the title short; then the picker, TILVEN.GRF, PRINT and a port.
const char* const keyboardprint =
    "key esc\nwait 5000\nkey enter\nwait 300\nkey up\nkey up\nwait 200\nkey enter\nwait 200\n";

class PrintInGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tilvenprint-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(TILVEN_IMAGES_DIR) / "TILVEN.GRF", dir / "TILVEN.GRF");
  }
  void TearDown() override { fs::remove_all(dir); }

  int run(const std::string& script, const std::string& args) {
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = "cd '" + dir.string() + "' && '" + TILVEN_EXE +
                      "' --headless --script script.txt --transcript transcript.txt " + args +
                      " >/dev/null 2>err.txt";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string err() const { return readfile(dir / "err.txt"); }
  fs::path dir;
};

// Checks the band structure and returns the number of dots.
int checkdump(const std::string& b, size_t bands) {
  const size_t bandsize = 7 + 639 + 1;
  EXPECT_EQ(b.size(), bands * bandsize + 1);
  if (b.size() != bands * bandsize + 1) return 0;
  int dots = 0;
  for (size_t i = 0; i < bands; ++i) {
    const std::string head = b.substr(i * bandsize, 7);
    EXPECT_EQ(head, std::string("\x1b" "1" "\x1b*\x04\x7f\x02", 7)) << "band " << i;
    EXPECT_EQ(b[i * bandsize + bandsize - 1], '\n') << "band " << i;
    for (size_t x = 0; x < 639; ++x) {
      unsigned char col = static_cast<unsigned char>(b[i * bandsize + 7 + x]);
      dots += __builtin_popcount(col);
      // Rows 350 and 351 lie below the screen: paper.
      if (i == 43) {
        EXPECT_EQ(col & 0x03, 0) << "column " << x;
      }
    }
  }
  EXPECT_EQ(b.back(), '\f');
  return dots;
}

TEST_F(PrintInGame, KeyboardPrintsThePictureToLpt1) {
  std::string script = std::string(keyboardprint) + "key enter\nwait 2000\n";
  ASSERT_EQ(run(script, "K --lpt1 out.prn --lpt2 other.prn"), 0);
  int dots = checkdump(readfile(dir / "out.prn"), 44);
  // An outline drawing: far from blank, far from solid.
  EXPECT_GT(dots, 5000);
  EXPECT_LT(dots, 639 * 350 / 2);
  EXPECT_FALSE(fs::exists(dir / "other.prn") && fs::file_size(dir / "other.prn") > 0);
}

TEST_F(PrintInGame, TwoPrintsMakeTwoPagesInTheFile) {
  // The menus remember PRINT and LPT1: Enter, Enter prints again.
  std::string script = std::string(keyboardprint) + "key enter\nwait 500\nkey enter\nwait 200\n" +
                       "key enter\nwait 500\n";
  ASSERT_EQ(run(script, "K --lpt1 out.prn"), 0);
  std::string b = readfile(dir / "out.prn");
  ASSERT_EQ(b.size(), 2u * 28469u);
  EXPECT_EQ(b.substr(0, 28469), b.substr(28469));
}

TEST_F(PrintInGame, EscStopsAfterTheFirstBandOnLpt2) {
  std::string script = std::string(keyboardprint) + "key down\nkey enter\nkey esc\nwait 2000\n";
  ASSERT_EQ(run(script, "K --lpt2 out.prn"), 0);
  std::string b = readfile(dir / "out.prn");
  ASSERT_EQ(b.size(), 7u + 639u + 2u);
  EXPECT_EQ(b.substr(b.size() - 2), "\n\f");
  // The Esc was the printer's: the main menu opens again afterwards.
  std::string t = readfile(dir / "transcript.txt");
  size_t lpt = t.find("DOT-MATRIX LPT2");
  ASSERT_NE(lpt, std::string::npos);
  EXPECT_NE(t.find("\"  PRINT\"", lpt), std::string::npos);
}

TEST_F(PrintInGame, MousePrintsTheSameBytesAsTheKeyboard) {
  std::string keys = std::string(keyboardprint) + "key enter\nwait 2000\n";
  ASSERT_EQ(run(keys, "K --lpt1 keys.prn"), 0);
  // Buttons held 50 ms, as a hand would; PRINT's row is at y 192 to 199.
  const char* mouse =
      "key esc\nwait 5000\npress left\nwait 50\nrelease left\nwait 300\nmove 300 195\nwait 100\n"
      "press left\nwait 50\nrelease left\nwait 200\npress left\nwait 50\nrelease left\n"
      "wait 2000\n";
  ASSERT_EQ(run(mouse, "--lpt1 mouse.prn"), 0);
  std::string a = readfile(dir / "keys.prn"), b = readfile(dir / "mouse.prn");
  EXPECT_EQ(a.size(), 28469u);
  EXPECT_TRUE(a == b) << "sizes " << a.size() << " and " << b.size();
}

TEST_F(PrintInGame, PortThatCannotPrintLetsTheGameGoOn) {
  std::string script = std::string(keyboardprint) + "key enter\nwait 2000\n";
  ASSERT_EQ(run(script, "K --lpt1 /nonexistent-dir/lpt1"), 0);
  std::string t = readfile(dir / "transcript.txt");
  size_t lpt = t.find("DOT-MATRIX LPT1");
  ASSERT_NE(lpt, std::string::npos);
  EXPECT_NE(t.find("\"  PRINT\"", lpt), std::string::npos) << "the main menu came back";
  EXPECT_NE(t.find("end of script"), std::string::npos);
}

// A target the user named says once why nothing reaches it; the game goes
// on as with a printer that has timed out. The system's device stays quiet.
TEST_F(PrintInGame, ANamedTargetThatFailsSaysSoOnce) {
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  struct target {
    std::string path, cause;
  };
  const target targets[] = {
      {"folder", "Is a directory"},
      {"no/such/folder/lpt1", "No such file or directory"},
      {"/dev/full", "No space left on device"},
      {"fifo", "no program reads from it"},
  };
  // Two dumps, so that a second failure could show.
  std::string twice = std::string(keyboardprint) + "key enter\nwait 2000\n" + "key esc\nkey up\nkey up\nwait 200\n" +
                      "key enter\nwait 200\nkey enter\nwait 2000\n";
  for (const target& t : targets) {
    ASSERT_EQ(run(twice, "K --lpt1 " + t.path), 0) << t.path;
    EXPECT_EQ(err(), "tilven: cannot print to LPT1, " + t.path + ": " + t.cause + "\n");
  }
  ASSERT_EQ(run(twice, "K"), 0);
  EXPECT_EQ(err(), "");
}

}  // namespace

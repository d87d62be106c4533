// The desktop pointer under Xvfb, read back with xdotool: when a menu puts
// the mouse pointer on its highlighted row, the pointer on the desktop goes
// there too, so the player's next small movement starts from the row they
// see, and a click there chooses it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "xtools.h"

namespace fs = std::filesystem;

namespace {

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The screen pixel (x, y) of the 640x350 screen in a 640x480 window: the
// middle of the window pixels that show it.
int windowx(int x) { return static_cast<int>((x + 0.5) * 640 / 640); }
int windowy(int y) { return static_cast<int>((y + 0.5) * 480 / 350); }

class DesktopPointer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (xtest::have("Xvfb") && xtest::have("xdotool")) display = xtest::startserver(xvfb);
  }
  static void TearDownTestSuite() { xtest::stopserver(xvfb); }

  void SetUp() override {
    if (display.empty()) GTEST_SKIP() << "Xvfb or xdotool is missing";
    for (const char* name : {"TILVEN.GRF", "CAT.GRF"}) dir.addpicture(name);
  }
  void TearDown() override { game.end(0); }

  std::string xdotool(const std::string& args) { return xtest::run("DISPLAY=" + display + " xdotool " + args + " 2>/dev/null"); }

  bool start() {
    game = xtest::startgame(dir, display, {"--scale", "1", "--transcript", "transcript.txt"}, "out.txt");
    for (int i = 0; i < 100 && window.empty(); i++) {
      window = xdotool("search --name '^TILVEN$' | head -1");
      while (!window.empty() && window.back() == '\n') window.pop_back();
      if (window.empty()) pause(100);
      // A fresh server is now and then not yet one SDL can use: the game
      // says so and ends, and is started once more.
      if (window.empty() && !retried && game.ended()) {
        retried = true;
        return start();
      }
    }
    if (window.empty()) return false;
    std::istringstream geo(xdotool("getwindowgeometry --shell " + window));
    for (std::string line; std::getline(geo, line);) {
      if (line.rfind("X=", 0) == 0) wx = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) wy = std::stoi(line.substr(2));
    }
    return true;
  }

  // Whether the transcript shows text within a few seconds.
  bool shows(const std::string& text) {
    for (int i = 0; i < 100; i++) {
      if (support::readfile(dir / "transcript.txt").find("\"" + text + "\"") != std::string::npos) return true;
      pause(50);
    }
    return false;
  }

  // Waits for the desktop pointer to come to (x, y) of the game's screen;
  // true when it did, give or take a window pixel.
  bool pointerat(int x, int y, std::string& seen) {
    for (int i = 0; i < 60; i++) {
      std::istringstream loc(xdotool("getmouselocation --shell"));
      int px = -1, py = -1;
      for (std::string line; std::getline(loc, line);) {
        if (line.rfind("X=", 0) == 0) px = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) py = std::stoi(line.substr(2));
      }
      seen = std::to_string(px - wx) + "," + std::to_string(py - wy);
      if (std::abs(px - wx - windowx(x)) <= 1 && std::abs(py - wy - windowy(y)) <= 1) return true;
      pause(50);
    }
    return false;
  }

  static inline pid_t xvfb = -1;
  static inline std::string display;
  support::scratch dir{"pointer"};
  support::background game;
  bool retried = false;
  std::string window;
  int wx = 0, wy = 0;
};

TEST_F(DesktopPointer, FollowsTheMenuToItsRow) {
  ASSERT_TRUE(start()) << "no window";
  // The pointer rests over the top of the window, above where the menus open.
  xdotool("mousemove " + std::to_string(wx + 320) + " " + std::to_string(wy + 10));
  pause(300);
  xtest::run("DISPLAY=" + display + " timeout 10 xdotool windowfocus --sync " + window + " 2>/dev/null");
  xdotool("key space");  // ends the title
  ASSERT_TRUE(shows("* IMAGES ")) << "the picker opened";

  // The picker (heading, CAT, TILVEN: nine characters wide) opens on CAT and
  // puts the pointer at its right end, 6 pixels in, 5 down its row.
  std::string seen;
  EXPECT_TRUE(pointerat(363 - 6, 162 + 5, seen)) << "the pointer is at " << seen;

  // A small movement and a click there choose CAT; the main menu then puts
  // the pointer on START.
  xdotool("mousemove_relative -- 0 2");
  pause(200);
  xdotool("click 1");
  ASSERT_TRUE(shows("  START   "));
  EXPECT_TRUE(pointerat(367 - 6, 122 + 5, seen)) << "the pointer is at " << seen;
  pause(200);
  xdotool("click 3");  // closes the main menu: the puzzle starts on CAT
  EXPECT_TRUE(shows("CAT.GRF")) << "CAT was chosen";
}

}  // namespace

// Whole games in a real window under Xvfb, driven by real X input events
// (xdotool): skip the title tune, pick a picture, play a 3x3 puzzle to the
// banner with the mouse and another with the keyboard, quit through the menu.
// The same steps run headless with the same seed, and the two runs must end
// on the same screen.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime.h"
#include "host/scaler.h"
#include "support/planner.h"
#include "support/run.h"
#include "xtools.h"

namespace fs = std::filesystem;

namespace {

// The 640x350 screen at KID'S level: squares of 213 x 111 pixels.
constexpr int grid = 3, squarew = 213, squareh = 111;
constexpr unsigned seed = 4242;

struct Step {
  enum Kind { Key, Click, Wait, Shot } kind;
  std::string key;  // script name
  int x = 0, y = 0;  // screen pixels
  int ms = 0;
};

const char* xkeyname(const std::string& script) {
  static const std::pair<const char*, const char*> names[] = {
      {"space", "space"}, {"enter", "Return"}, {"esc", "Escape"}, {"up", "Up"},
      {"down", "Down"},   {"left", "Left"},    {"right", "Right"}};
  for (const auto& n : names)
    if (script == n.first) return n.second;
  return script.c_str();
}

using xtest::have;
using xtest::run;

// The board after the scramble: the piece at each position, in reading order.
// At KID'S a GRF picture has no look-alike squares, so the scramble is the
// plain two passes of random exchanges.
std::vector<int> scramble() {
  std::vector<int> piece(grid * grid);
  std::iota(piece.begin(), piece.end(), 0);
  rtl_srand(seed);
  for (int pass = 0; pass < 2; pass++)
    for (int row = 0; row < grid; row++)
      for (int col = 0; col < grid; col++) {
        int r2 = rtl_rand() % grid;
        int c2 = rtl_rand() % grid;
        std::swap(piece[row * grid + col], piece[r2 * grid + c2]);
      }
  return piece;
}

// Exchanges (first, second) that bring a piece home each time.
std::vector<std::pair<int, int>> solution() {
  std::vector<int> piece = scramble();
  std::vector<std::pair<int, int>> moves;
  for (int t = 0; t < grid * grid; t++) {
    if (piece[t] == t) continue;
    int s = static_cast<int>(std::find(piece.begin(), piece.end(), t) - piece.begin());
    moves.push_back({s, t});
    std::swap(piece[s], piece[t]);
  }
  return moves;
}

void key(std::vector<Step>& steps, const std::string& name, int wait = 250) {
  steps.push_back({Step::Key, name, 0, 0, 0});
  steps.push_back({Step::Wait, "", 0, 0, wait});
}

void click(std::vector<Step>& steps, int x, int y, int wait = 300) {
  steps.push_back({Step::Click, "", x, y, 0});
  steps.push_back({Step::Wait, "", 0, 0, wait});
}

void wait(std::vector<Step>& steps, int ms) { steps.push_back({Step::Wait, "", 0, 0, ms}); }

using plan::menurow;

std::vector<Step> mousegame() {
  std::vector<Step> s;
  wait(s, 2500);
  click(s, 319, 250, 3500);         // a button ends the title tune
  click(s, 319, menurow(2, 1));     // the picker: TILVEN
  click(s, 319, plan::mainrow(LEVEL));
  click(s, 319, plan::levelrow(0));  // KID'S
  click(s, 319, plan::mainrow(START));
  auto centre = [&](int pos, int wait) {
    click(s, (pos % grid) * squarew + squarew / 2, (pos / grid) * squareh + squareh / 2, wait);
  };
  // The press starts the puzzle; the release that follows ends that press
  // and selects nothing.
  click(s, 319, 100, 600);
  auto moves = solution();
  for (size_t i = 0; i < moves.size(); i++) {
    centre(moves[i].first, 300);
    centre(moves[i].second, 400);
  }
  wait(s, 800);
  click(s, 319, 250, 4000);         // cut the solved tune short
  s.push_back({Step::Shot, "", 0, 0, 0});
  click(s, 319, menurow(2, 1));     // the picker again: TILVEN
  click(s, 319, plan::mainrow(QUIT));
  click(s, 319, menurow(2, 1), 1000);  // EXIT TO DOS
  return s;
}

std::vector<Step> keyboardgame() {
  std::vector<Step> s;
  wait(s, 2500);
  key(s, "space", 3500);  // ends the title tune
  key(s, "enter");        // the picker: TILVEN
  for (int i = 0; i < 3; i++) key(s, "down");
  key(s, "enter");  // LEVEL
  key(s, "up");
  key(s, "enter");  // KID'S
  key(s, "enter");  // START
  key(s, "space", 600);  // the start prompt
  int col = 0, row = 0;
  auto goto_ = [&](int pos) {
    for (; col < pos % grid; col++) key(s, "right");
    for (; col > pos % grid; col--) key(s, "left");
    for (; row < pos / grid; row++) key(s, "down");
    for (; row > pos / grid; row--) key(s, "up");
    key(s, "space", 400);
  };
  for (auto [from, to] : solution()) {
    goto_(from);
    goto_(to);
  }
  wait(s, 800);
  key(s, "space", 4000);  // cut the solved tune short
  s.push_back({Step::Shot, "", 0, 0, 0});
  key(s, "enter");  // the picker again
  key(s, "up");
  key(s, "enter");  // QUIT
  key(s, "enter", 1000);  // EXIT TO DOS
  return s;
}

std::string script(const std::vector<Step>& steps, const std::string& shot) {
  std::ostringstream out;
  for (const Step& st : steps) switch (st.kind) {
      case Step::Key: out << "key " << st.key << "\n"; break;
      case Step::Click:  // a person holds the button a little while
        out << "move " << st.x << " " << st.y << "\npress left\nwait 80\nrelease left\n";
        break;
      case Step::Wait: out << "wait " << st.ms << "\n"; break;
      case Step::Shot: out << "shot " << shot << "\n"; break;
    }
  return out.str();
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool readpng(const std::string& path, Image& img) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  img.width = image.width;
  img.height = image.height;
  img.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, img.rgb.data(), 0, nullptr) != 0;
}

class WindowGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (have("Xvfb") && have("xdotool")) display = xtest::startserver(xvfb);
  }
  static void TearDownTestSuite() { xtest::stopserver(xvfb); }

  void SetUp() override {
    if (display.empty()) GTEST_SKIP() << "Xvfb or xdotool is missing";
    dir.addpicture("TILVEN.GRF");
  }

  // Plays the steps in the window with real X events; returns the exit status.
  int playwindow(const std::vector<Step>& steps, const std::string& letter) {
    support::background game = xtest::startgame(dir, display,
                                                 {letter, "--seed", std::to_string(seed), "--scale", "1",
                                                  "--screenshot", "window.png", "--transcript", "window.txt"},
                                                 "window.out");
    std::string x = "DISPLAY=" + display + " xdotool ";
    std::string id;
    for (int i = 0; i < 100 && id.empty(); i++) {
      id = run(x + "search --name '^TILVEN$' 2>/dev/null | head -1");
      if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    while (!id.empty() && id.back() == '\n') id.pop_back();
    if (id.empty()) return finish(game, 0);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    std::istringstream geo(run(x + "getwindowgeometry --shell " + id));
    for (std::string line; std::getline(geo, line);) {
      if (line.rfind("X=", 0) == 0) wx = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) wy = std::stoi(line.substr(2));
      if (line.rfind("WIDTH=", 0) == 0) ww = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) wh = std::stoi(line.substr(7));
    }
    // The 640x350 screen fills the largest 4:3 rectangle of the window.
    int pw = std::min(ww, wh * 4 / 3), ph = pw * 3 / 4;
    int px = wx + (ww - pw) / 2, py = wy + (wh - ph) / 2;
    // A window that SDL replaced may never answer a synced focus: wait a while only.
    run("DISPLAY=" + display + " timeout 10 xdotool windowfocus --sync " + id + " 2>/dev/null");
    for (const Step& st : steps) {
      switch (st.kind) {
        case Step::Key: run(x + "key " + xkeyname(st.key)); break;
        case Step::Click: {
          int ax = px + ((2 * st.x + 1) * pw) / (2 * 640);
          int ay = py + ((2 * st.y + 1) * ph) / (2 * 350);
          run(x + "mousemove " + std::to_string(ax) + " " + std::to_string(ay) + " sleep 0.1 mousedown 1 sleep 0.08 mouseup 1");
          break;
        }
        case Step::Wait: std::this_thread::sleep_for(std::chrono::milliseconds(st.ms)); break;
        case Step::Shot: {
          // A busy machine may show the step a little late: look again for a while.
          std::string shot = (dir / "xwindow.png").string();
          for (int i = 0; i < 20; i++) {
            run("DISPLAY=" + display + " import -window " + id + " " + shot);
            if (differing(shot, (dir / "headless-shot.png").string()) < sampled / 100) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
          }
          break;
        }
      }
    }
    return finish(game, 100);
  }

  // The game's exit status once it has ended by itself within tenths of a
  // second; -1 when it had to be killed.
  static int finish(support::background& game, int tenths) { return game.end(tenths * 100); }


  int playheadless(const std::vector<Step>& steps, const std::string& letter) {
    support::writefile(dir / "steps.txt", script(steps, (dir / "headless-shot.png").string()));
    return support::tilven(dir, {letter, "--headless", "--seed", std::to_string(seed), "--script", "steps.txt",
                                 "--screenshot", "headless.png", "--transcript", "headless.txt"})
        .status;
  }

  // Now and then SDL finds no usable X display on a freshly started server;
  // that says nothing of the game, so such a start is tried once more.
  bool nodisplay() {
    return support::readfile(dir / "window.out").find("no display to open a window on") != std::string::npos;
  }

  void playboth(const std::vector<Step>& steps, const std::string& letter) {
    ASSERT_EQ(playheadless(steps, letter), 0);
    int status = playwindow(steps, letter);
    if (status != 0 && nodisplay()) status = playwindow(steps, letter);
    ASSERT_EQ(status, 0);
    // Both ran to the banner of a puzzle solved without a wrong exchange.
    for (const char* name : {"window.txt", "headless.txt"}) {
      EXPECT_NE(support::readfile(dir / name).find("\"LEVEL 1, SCORE 1000\""), std::string::npos) << name << " shows no banner";
    }
    Image window, headless;
    ASSERT_TRUE(readpng((dir / "window.png").string(), window));
    ASSERT_TRUE(readpng((dir / "headless.png").string(), headless));
    ASSERT_EQ(window.width, 640);
    ASSERT_EQ(window.height, 350);
    EXPECT_EQ(window.rgb, headless.rgb) << "the window run ended on another screen than the headless run";

    // What the window showed after the banner is the headless screen at the
    // same step, sharply scaled to 4:3 (the pointer aside).
    int differ = differing((dir / "xwindow.png").string(), (dir / "headless-shot.png").string());
    EXPECT_LT(differ, sampled / 100) << differ << " of " << sampled << " sampled pixels differ";
  }

  // Of a grid of sampled window pixels over the picture, how many the
  // captured window shows in another colour than the headless screenshot
  // sharply scaled to the picture's size (all of them when either picture
  // cannot be read).
  static constexpr int sampled = (640 / 3 + 1) * (350 / 3 + 1);
  static int differing(const std::string& window, const std::string& screen) {
    Image shown, shot;
    if (!readpng(window, shown) || !readpng(screen, shot) || shot.width != 640 || shot.height != 350) return sampled;
    int pw = std::min(shown.width, shown.height * 4 / 3), ph = pw * 3 / 4;
    int ox = (shown.width - pw) / 2, oy = (shown.height - ph) / 2;
    std::vector<uint32_t> src(640 * 350), out(static_cast<size_t>(pw) * ph);
    for (int y = 0; y < 350; y++)
      for (int x = 0; x < 640; x++) {
        const uint8_t* p = shot.at(x, y);
        src[y * 640 + x] = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
      }
    pc::SharpScaler scaler;
    scaler.setup(640, 350, pw, ph);
    scaler.render(src.data(), pc::Rect{0, 0, pw - 1, ph - 1}, out.data(), pw);
    // The same number of samples whatever the window's size.
    int differ = 0;
    for (int sy = 0; sy < 350; sy += 3)
      for (int sx = 0; sx < 640; sx += 3) {
        int x = sx * pw / 640, y = sy * ph / 350;
        const uint8_t* b = shown.at(ox + x, oy + y);
        uint32_t want = out[static_cast<size_t>(y) * pw + x];
        auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        if (!near(b[0], want >> 16 & 0xFF) || !near(b[1], want >> 8 & 0xFF) || !near(b[2], want & 0xFF)) differ++;
      }
    return differ;
  }

  static inline pid_t xvfb = -1;
  static inline std::string display;
  support::scratch dir{"xwindow"};
};

TEST_F(WindowGame, MousePuzzleToTheBannerThenQuit) {
  ASSERT_FALSE(solution().empty());
  playboth(mousegame(), "V");
}

TEST_F(WindowGame, KeyboardPuzzleToTheBannerThenQuit) { playboth(keyboardgame(), "K"); }

}  // namespace

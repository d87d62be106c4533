// A small scripted PC for the menu tests: a virtual clock, and a queue of
// steps (a key, a mouse change, a look at the screen, any check) carried out
// one at a time whenever the game checks for input with no key waiting.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "game/gamestate.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/screen.h"
#include "platform/transcript.h"

namespace menutest {

constexpr uint16_t esc = 0x011B, enter = 0x1C0D, space = 0x3920, up = 0x4800, down = 0x5000;

struct Step {
  std::function<void()> action;
  bool iskey;
  bool ismouse;  // waits for the pointer to show: the game waits for the mouse
  std::function<bool()> when = nullptr;  // and for this, when given
};

class StepBackend : public pc::Backend {
 public:
  std::deque<Step> steps;
  int idlechecks = 0;  // checks since the last step, to give up on a hang
  // Every step waits until the mouse pointer shows: the game then waits for
  // the mouse, rather than, say, dropping keys between two waits.
  bool pointergate = false;

  double now() override { return clock; }
  void wait(double ms) override { advance(ms); }
  void checkinput() override {
    if (!steps.empty() && ready(steps.front())) {
      auto step = std::move(steps.front());
      steps.pop_front();
      idlechecks = 0;
      step.action();
      return;
    }
    advance(1);
    // A menu that never returns would hang the test run: end it loudly.
    if (++idlechecks > 5000000) throw std::runtime_error("waited for input that never came");
  }

 private:
  double clock = 0;
  bool ready(const Step& s) const {
    // Like a script line, a step waits until the game has taken the keys
    // before it; only the mouse can act while a key waits unread.
    if (!s.ismouse && pc::keywaiting()) return false;
    if (s.when && !s.when()) return false;
    return !(pointergate || s.ismouse) || pc::mousedrv_visible();
  }
  void advance(double ms) {
    pc::clockmoved(clock, clock + ms);
    clock += ms;
  }
};

// The graphics screen and, on request, a mouse driver, as the game sets them up.
class MenuTest : public ::testing::Test {
 protected:
  StepBackend* be = nullptr;
  std::string transcriptpath;

  void startpc(const char* letter, bool mouse) {
    auto b = std::make_unique<StepBackend>();
    be = b.get();
    pc::setbackend(std::move(b));
    pc::keyclear();
    pc::mousedrv_setpresent(mouse);
    char name[] = "tilven";
    std::string l = letter;
    char* argv[] = {name, l.data(), nullptr};
    int argc = l.empty() ? 1 : 2;
    videosetup(argc, argv);
    mousesetup(argc, argv);
    transcriptpath = ::testing::TempDir() + "menus_transcript_" + testname() + ".txt";
    pc::opentranscript(transcriptpath);
  }

  // The running test's name and this process, fit for a file name: runs of
  // the tests from two build folders at once keep apart.
  static std::string testname() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    return name + "_" + std::to_string(getpid());
  }

  void TearDown() override {
    pc::transcriptclose();
    if (!transcriptpath.empty()) std::remove(transcriptpath.c_str());
    if (pc::screen().open) closegraph();
  }

  void key(uint16_t word) {
    be->steps.push_back({[word] { pc::keypush(word); }, true, false});
  }
  // A key that waits until a menu of count rows, first item firstlength
  // long, is open and shows its bar: for keys that whatever runs before the
  // menu might otherwise take or drop.
  void keyintomenu(uint16_t word, int count, int firstlength) {
    be->steps.push_back({[word] { pc::keypush(word); }, true, false,
                         [count, firstlength] { return menuopen(count, firstlength); }});
  }
  void keys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) key(w);
  }
  // Pointer at (x, y) in pixels with these buttons down: one driver call.
  void mouse(int x, int y, unsigned buttons = 0) {
    be->steps.push_back({[x, y, buttons] { pc::mousedrv_update(x * pc::mousedrv_xunits(), y, buttons); },
                         false, true});
  }
  void then(std::function<void()> check) { be->steps.push_back({std::move(check), false, false}); }
  // A look at the menu of count rows (first item firstlength long) once it is open.
  void inmenu(int count, int firstlength, std::function<void()> check) {
    be->steps.push_back({std::move(check), false, false,
                         [count, firstlength] { return menuopen(count, firstlength); }});
  }

  static std::vector<uint8_t> page() { return pc::screen().pages[pc::screen().visual]; }
  static int pixel(int x, int y) { return pc::screen().pages[pc::screen().visual][y * pc::screen().width + x]; }

  // The row whose highlight bar shows in the open menu of count rows whose
  // first item is firstlength characters long; -1 for none, -2 for several.
  static int barrow(int count, int firstlength) {
    int w = firstlength < 8 ? 8 : firstlength;
    int left = screeninfo.maxx / 2 - (4 * w + 6);
    int top = screeninfo.maxy / 2 - 5 * count - 13;
    int x = left + 6 + 8 * w + 2;  // the bar's last column never holds text
    int found = -1;
    for (int row = 0; row < count; ++row)
      if (pixel(x, top + 6 + 10 * row + 8) == static_cast<int>(screeninfo.maxcolour))
        found = found == -1 ? row : -2;
    return found;
  }

  static bool menuopen(int count, int firstlength) {
    int w = firstlength < 8 ? 8 : firstlength;
    int left = screeninfo.maxx / 2 - (4 * w + 6), right = screeninfo.maxx / 2 + 4 * w + 8;
    int top = screeninfo.maxy / 2 - 5 * count - 13, bottom = screeninfo.maxy / 2 + 5 * count - 5;
    const int white = static_cast<int>(screeninfo.maxcolour);
    return pixel(left, top) == white && pixel(right, bottom) == white &&
           pixel(left + 2, top + 2) == white && pixel(left + 1, top + 1) == 0 &&
           pixel(right - 1, bottom - 1) == 0 && barrow(count, firstlength) >= 0;
  }

  // A screen with something on it, so that whatever a menu leaves shows.
  static void drawbackground() {
    for (int y = 0; y <= getmaxy(); ++y)
      for (int x = 0; x <= getmaxx(); ++x) putpixel(x, y, (x / 7 + y / 5) % getmaxcolor() + 1);
  }

  // The strings drawn so far, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    std::ifstream in(transcriptpath);
    std::string line;
    while (std::getline(in, line)) {
      auto q = line.find(" text ");
      if (q == std::string::npos) continue;
      auto open = line.find('"', q);
      out.push_back(line.substr(open + 1, line.size() - open - 2));
    }
    return out;
  }
  // Whole transcript lines with " text X Y SIZE "..."", without the clock.
  std::vector<std::string> textlines() const {
    std::vector<std::string> out;
    std::ifstream in(transcriptpath);
    std::string line;
    while (std::getline(in, line)) {
      auto q = line.find(" text ");
      if (q != std::string::npos) out.push_back(line.substr(q + 1));
    }
    return out;
  }
};

}  // namespace menutest

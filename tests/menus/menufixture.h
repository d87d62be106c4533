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
#include "state/gamestate.h"
#include "platform/private/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/private/screen.h"
#include "support/backend.h"
#include "support/recording.h"
#include "support/transcript.h"

namespace menutest {

constexpr uint16_t esc = 0x011B, enter = 0x1C0D, space = 0x3920, up = 0x4800, down = 0x5000;

// The graphics screen and, on request, a mouse driver, as the game sets them up.
class MenuTest : public ::testing::Test {
 protected:
  support::testbackend* be = nullptr;
  std::unique_ptr<support::recording> record;

  void startpc(const char* letter, bool mouse) {
    be = &support::usetestbackend();
    pc::mousedrv_setpresent(mouse);
    char name[] = "tilven";
    std::string l = letter;
    char* argv[] = {name, l.data(), nullptr};
    int argc = l.empty() ? 1 : 2;
    videosetup(argc, argv);
    mousesetup(argc, argv);
    record = std::make_unique<support::recording>();
  }

  void TearDown() override {
    record.reset();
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
  std::vector<std::string> texts() const { return record->texts(); }
  // Whole transcript lines with " text X Y SIZE "..."", without the clock.
  std::vector<std::string> textlines() const { return record->textevents(); }
};

}  // namespace menutest

// A board in one process: a screen in the mode of a letter, the grid of a
// level, the image buffers, and a picture whose squares all differ.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "game/board.h"
#include "state/gamestate.h"
#include "game/play.h"
#include "game/score.h"
#include "game/similar.h"
#include "game/start.h"
#include "game/view.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/private/screen.h"
#include "support/backend.h"
#include "support/recording.h"

class BoardTest : public ::testing::Test {
 protected:
  // mouse: whether a mouse driver answers and play is by mouse.
  void open(const char* letter, uint8_t level, bool mouse = false) {
    pc::useendlessheadless();
    pc::setadapter("vga");
    support::startvideo(letter);
    char prog[] = "tilven";
    char* noargs[] = {prog, nullptr};
    mousesetup(1, noargs);
    gamestate.mouseinuse = mouse ? 1 : 0;
    gamestate.level = level;
    gamestate.picturesource = 1;
    gamestate.soundon = 1;
    gamestate.selected = 0;
    gamestate.puzzleover = 0;
    gamestate.cursorcol = gamestate.cursorrow = 0;
    gamestate.score = 1000;
    gamestate.swaps = 0;
    gamestate.views = 0;
    gamestate.picturename = "TEST.GRF";
    setgrid(level);
    allocimages();
    record = std::make_unique<support::recording>();
    ASSERT_TRUE(record->ok());
  }

  void TearDown() override {
    record.reset();
    releaseimages();
    closegraph();
  }

  // Each square a colour by its number and a diagonal stroke at its own
  // slant, so that no two look alike.
  void drawdistinct() {
    int colours = screeninfo.numcolours;
    for (int r = 0; r < gridrows; r++) {
      for (int c = 0; c < gridcols; c++) {
        int n = r * gridcols + c;
        int x = c * squarewidth, y = r * squareheight;
        setfillstyle(SOLID_FILL, n % (colours - 1) + 1);
        bar(x, y, x + squarewidth - 1, y + squareheight - 1);
        setcolor(0);
        line(x + 1, y + 1 + n % (squareheight - 2), x + squarewidth - 1, y + squareheight - 1);
        putpixel(x + 1 + n % (squarewidth - 2), y + 1, 0);
      }
    }
    setcolor(screeninfo.maxcolour);
    setfillstyle(SOLID_FILL, 0);
  }

  // The table's positions as a puzzle start lays them, homes in reading order.
  void positions() {
    for (int16_t r = 0; r < gridrows; r++) {
      for (int16_t c = 0; c < gridcols; c++) {
        placesquare(c, r);
        squaretype& s = squares[c][r];
        s.home = s.piece = static_cast<int16_t>(r * gridrows + c);
      }
    }
  }

  static std::vector<uint8_t> page(int p) { return pc::screen().pages[p]; }
  static int width() { return pc::screen().width; }

  // The pixels of a rectangle of a page.
  static std::vector<uint8_t> area(int p, int l, int t, int r, int b) {
    std::vector<uint8_t> out;
    for (int y = t; y <= b; y++)
      for (int x = l; x <= r; x++) out.push_back(pc::screen().pages[p][y * width() + x]);
    return out;
  }
  // Page 0 above the message band.
  static std::vector<uint8_t> board() {
    return area(0, 0, 0, screeninfo.maxx, screeninfo.maxy - screeninfo.charheight - 5);
  }
  static std::vector<uint8_t> squarepixels(int p, int c, int r) {
    const squaretype& s = squares[c][r];
    return area(p, s.left, s.top, s.right, s.bottom);
  }

  std::string transcript() { return record->text(); }
  std::vector<std::string> drawn() { return record->texts(); }
  int speakerons() { return record->count("speaker on"); }

  std::unique_ptr<support::recording> record;
  support::scratch dir;
};

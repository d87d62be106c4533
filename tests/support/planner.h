// Plans whole puzzles for scripted runs of the real game: the scrambled
// board that a seed gives (worked out in this process with the same seed and
// picture), and the script lines that solve it by keyboard or by mouse.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/backend.h"
#include "support/pngread.h"
#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "game/board.h"
#include "state/gamestate.h"
#include "state/levels.h"
#include "ui/mainmenu.h"
#include "game/start.h"
#include "pictures/loadpicture.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "host/options.h"

namespace plan {

struct board {
  int cols = 0;
  int16_t width = 0, height = 0;
  uint16_t xscale = 1;
  std::vector<int16_t> home, piece;  // reading order
};

// The board after the scramble of the first puzzle of a run with this seed.
inline board scrambled(const std::filesystem::path& dir, unsigned seed, const char* letter,
                       uint8_t level, const char* picture = "TILVEN.GRF") {
  pc::useendlessheadless();
  pc::Options o = pc::options();
  o.seed = seed;
  pc::setoptions(o);
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  support::startvideo(letter);
  gamestate.mouseinuse = 0;
  gamestate.picturesource = std::filesystem::path(picture).extension() == ".PCX" ? 0 : 1;
  gamestate.level = level;
  gamestate.picturename = picture;
  setgrid(level);
  allocimages();
  loadpicture(picture);
  pc::testscript("key space\n");
  startpuzzle();
  board b;
  b.cols = gridcols;
  b.width = squarewidth;
  b.height = squareheight;
  b.xscale = screeninfo.xscale;
  for (int r = 0; r < gridrows; r++) {
    for (int c = 0; c < gridcols; c++) {
      b.home.push_back(squares[c][r].home);
      b.piece.push_back(squares[c][r].piece);
    }
  }
  releaseimages();
  closegraph();
  std::filesystem::current_path(cwd);
  o.seed.reset();
  pc::setoptions(o);
  return b;
}

// The middle of the square at position pos (reading order), in mouse units.
inline std::string squareat(const board& b, int pos) {
  const int c = pos % b.cols, r = pos / b.cols;
  return std::to_string((c * b.width + b.width / 2) * b.xscale) + " " + std::to_string(r * b.height + b.height / 2);
}

// Script lines that select squares, the way a player would.
class player {
 public:
  player(board b, bool mouse) : b_(std::move(b)), mouse_(mouse) {}

  // Selects position a, then b: one exchange. Returns the charge it makes.
  // between: script lines to play while a is selected.
  int exchange(int a, int bpos, const std::string& between = "") {
    select(a);
    lines_ += between;
    select(bpos);
    int charge = 0;
    if (a != bpos && b_.piece[a] != b_.home[bpos]) charge = 10;
    if (b_.piece[a] != b_.piece[bpos]) std::swap(b_.piece[a], b_.piece[bpos]);
    exchanges_ += a != bpos;
    return charge;
  }

  // Every position, in reading order, gets a piece of its home number from
  // a later position: each exchange brings a piece home, so none is charged.
  void solve() {
    int n = static_cast<int>(b_.piece.size());
    for (int t = 0; t < n; t++) {
      if (b_.piece[t] == b_.home[t]) continue;
      for (int s = t + 1; s < n; s++) {
        if (b_.piece[s] == b_.home[t]) {
          exchange(s, t);
          break;
        }
      }
    }
  }

  // A pair whose exchange costs 10: different pieces, the second not home after.
  bool wrongpair(int* a, int* bpos) const {
    int n = static_cast<int>(b_.piece.size());
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++)
        if (i != j && b_.piece[i] != b_.piece[j] && b_.piece[i] != b_.home[j]) {
          *a = i;
          *bpos = j;
          return true;
        }
    return false;
  }

  // A view of the solved picture, ended by the next key or button.
  std::string viewlines() const {
    return mouse_ ? "wait 20\nmouse 64 10 10\nwait 20\nmouse 4 10 10\n" : "key v\nkey a\nwait 10\n";
  }
  void view() { lines_ += viewlines(); }

  // Two positions showing pieces of one number (look-alikes), if any.
  bool alikepair(int* a, int* bpos) const {
    int n = static_cast<int>(b_.piece.size());
    for (int i = 0; i < n; i++)
      for (int j = i + 1; j < n; j++)
        if (b_.piece[i] == b_.piece[j]) {
          *a = i;
          *bpos = j;
          return true;
        }
    return false;
  }

  bool solved() const { return b_.piece == b_.home; }
  const std::string& lines() const { return lines_; }
  int exchanges() const { return exchanges_; }
  const board& now() const { return b_; }
  void raw(const std::string& text) { lines_ += text; }

 private:
  void select(int pos) {
    int c = pos % b_.cols, r = pos / b_.cols;
    if (mouse_) {
      lines_ += "wait 20\nmouse 4 " + squareat(b_, pos) + "\n";
    } else {
      while (col_ != c || row_ != r) {
        int dc = (c > col_) - (c < col_), dr = (r > row_) - (r < row_);
        static const char* keys[3][3] = {{"home", "up", "pgup"},
                                         {"left", "", "right"},
                                         {"end", "down", "pgdn"}};
        lines_ += std::string("key ") + keys[dr + 1][dc + 1] + "\n";
        col_ += dc;
        row_ += dr;
      }
      lines_ += "key space\n";
    }
    col_ = c;
    row_ = r;
  }

  board b_;
  bool mouse_;
  int col_ = 0, row_ = 0;
  int exchanges_ = 0;
  std::string lines_;
};

// Rows of the centred pop-up menus on a 640 x 350 screen, in mouse units:
// the middle of row i of a menu of n rows.
constexpr int menurow(int n, int i) { return 174 - 5 * n - 13 + 6 + 10 * i + 4; }
inline int mainrow(mainrows row) { return menurow(mainrowcount, row); }
inline int levelrow(uint8_t level) { return menurow(levels.count, level); }
// The picker's row of the file at index i (in name order) of the files it
// lists on one page: its title is row 0.
inline int pickerrow(int files, int i) { return menurow(files + 1, i + 1); }

// The arrow keys that move a menu's bar from row `from` down or up to row `to`.
inline std::string arrows(int from, int to) {
  std::string s;
  for (int i = from; i < to; i++) s += "key down\n";
  for (int i = to; i < from; i++) s += "key up\n";
  return s;
}

// The script from the title to the first start prompt, at a level (the
// picture is then shown whole and the prompt waits).
inline std::string tostart(bool mouse, uint8_t level) {
  std::string s;
  if (!mouse) {
    s = "key space\nwait 100\nkey enter\nwait 100\n";  // title, picker: the one file
    if (level != startinglevel) {
      s += arrows(START, LEVEL) + "key enter\n";  // the level menu, on the starting level
      s += arrows(startinglevel, level) + "key enter\n";
    }
    s += "key enter\nwait 100\n";  // START
  } else {
    // The picker's one file.
    s = "mouse 4 319 200\nwait 20\nmouse 4 319 " + std::to_string(pickerrow(1, 0)) + "\n";  // title at its first check
    if (level != startinglevel) {
      s += "wait 20\nmouse 4 319 " + std::to_string(mainrow(LEVEL)) + "\n";
      s += "wait 20\nmouse 4 319 " + std::to_string(levelrow(level)) + "\n";
    }
    s += "wait 20\nmouse 4 319 " + std::to_string(mainrow(START)) + "\n";
  }
  return s;
}

// The same, and on through the start prompt.
inline std::string opening(bool mouse, uint8_t level) {
  return tostart(mouse, level) + (mouse ? "wait 20\nmouse 4 100 100\n" : "key space\nwait 10\n");
}

// The board's own pixels out of a 640-wide RGB screenshot: the columns
// right of the board and the rows below it are never moved.
inline std::vector<uint8_t> boardof(const std::vector<uint8_t>& rgb, const board& b) {
  std::vector<uint8_t> out;
  size_t w = static_cast<size_t>(b.cols * b.width) * 3;
  for (int y = 0; y < b.cols * b.height && static_cast<size_t>(y + 1) * 640 * 3 <= rgb.size(); y++)
    out.insert(out.end(), rgb.begin() + static_cast<long>(y * 640 * 3),
               rgb.begin() + static_cast<long>(y * 640 * 3 + w));
  return out;
}

}  // namespace plan

// A player who solves a puzzle by eye: told where each square of the board
// belongs (from screenshots), the script lines that put each place right in
// reading order with the keyboard, selecting the square that belongs there
// first so that it lands on its home and no exchange costs a point.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace byeye {

// Keys that move the cursor of an n x n board from one position to another
// and select there.
inline std::string goandselect(int n, int& cursor, int to) {
  std::string s;
  for (int c = cursor % n; c < to % n; c++) s += "key right\n";
  for (int c = cursor % n; c > to % n; c--) s += "key left\n";
  for (int r = cursor / n; r < to / n; r++) s += "key down\n";
  for (int r = cursor / n; r > to / n; r--) s += "key up\n";
  cursor = to;
  return s + "key space\n";
}

// belongs[p]: the place the square at p belongs in, each place once.
inline std::string moves(std::vector<int> belongs, int n, int* exchanges = nullptr) {
  std::string s;
  int cursor = 0, count = 0;
  for (int t = 0; t < n * n; t++) {
    if (belongs[t] == t) continue;
    int from = t + 1;
    while (belongs[from] != t) from++;
    s += goandselect(n, cursor, from);
    s += goandselect(n, cursor, t);
    std::swap(belongs[from], belongs[t]);
    count++;
  }
  if (exchanges != nullptr) *exchanges = count;
  return s;
}

// From the picker, on its first row, to a screenshot at the start prompt of
// each of count pictures (in the picker's order) at each of the first
// levels levels, named by shot(picture, level); one Esc back to the picker
// after each. Each menu opens on the row chosen last: the picker on the
// picture, the main menu on START, the level menu on the level (NOVICE first).
inline std::string startshots(size_t count, int levels, const std::function<std::string(size_t, int)>& shot) {
  std::string s;
  int level = 1;
  for (size_t p = 0; p < count; p++)
    for (int l = 0; l < levels; l++) {
      if (p > 0 && l == 0) s += "key down\n";
      s += "key enter\n";                                 // the picture
      s += "key down\nkey down\nkey down\nkey enter\n";  // LEVEL
      for (int i = level; i < l; i++) s += "key down\n";
      for (int i = l; i < level; i++) s += "key up\n";
      s += "key enter\n";
      level = l;
      s += "key enter\nwait 100\n";  // START, then the prompt waits
      s += "shot " + shot(p, l) + "\n";
      s += "key esc\nwait 100\n";
    }
  return s;
}

}  // namespace byeye

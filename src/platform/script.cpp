// Script lines: parsed once into single events, then played one at a time at
// the program's checks for input.
#include "platform/script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/screen.h"
#include "platform/sdl/keymap.h"

namespace pc {

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Accepts text only when all of it is a decimal number from min to max; out is untouched on
// failure.
bool number(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

// The order settles what a short name means: a key's name comes first, then a single character,
// then a hexadecimal key word. So "5" is never read as a code, while "0x1C0D" gives the word
// 0x1C0D. The length limit allows at most four digits, and zero is refused.
bool keyfromname(const std::string& name, uint16_t& word) {
  if (keynameword(name, word)) return true;
  if (name.size() == 1) return charword(name[0], word);
  if (name.size() > 2 && name.size() <= 6 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    char* end = nullptr;
    unsigned long value = std::strtoul(name.c_str() + 2, &end, 16);
    if (*end != '\0' || value == 0 || value > 0xFFFF) return false;
    word = static_cast<uint16_t>(value);
    return true;
  }
  return false;
}

bool buttonfromname(const std::string& name, unsigned& bit) {
  if (name == "left") bit = 1;
  else if (name == "right") bit = 2;
  else if (name == "middle") bit = 4;
  else return false;
  return true;
}

// One line of text into events; false with a message.
bool parseline(const std::string& raw, int source, std::vector<ScriptLine>& out, std::string& msg) {
  std::string text = raw;
  // Removes the carriage return that a CRLF file leaves on each line, and trailing blanks with it,
  // so 'type' cannot end in a blank.
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  std::vector<std::string> w = words(text);
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& op = w[0];
  ScriptLine line;
  line.source = source;
  long a = 0, b = 0;
  // Reads two words from index at without checking that they exist, so the word count must be
  // checked before the call.
  auto position = [&](size_t at) {
    if (!number(w[at], -32768, 65535, a) || !number(w[at + 1], -32768, 65535, b)) {
      msg = "'" + op + "' needs X and Y as whole numbers";
      return false;
    }
    line.x = static_cast<int>(a);
    line.y = static_cast<int>(b);
    return true;
  };

  if (op == "key") {
    if (w.size() != 2 || !keyfromname(w[1], line.key)) {
      msg = w.size() == 2 ? "unknown key '" + w[1] + "'" : "'key' needs one key name";
      return false;
    }
    out.push_back(line);
  } else if (op == "type") {
    // Everything after "type " counts, blanks inside included.
    size_t start = text.find_first_not_of(" \t");
    // Finds the single blank that ends the word "type"; further blanks are text. "type  hi" with
    // two blanks gives three key events: a blank, h and i.
    start = text.find_first_of(" \t", start);
    if (start == std::string::npos || start + 1 >= text.size()) {
      msg = "'type' needs some text";
      return false;
    }
    for (char c : text.substr(start + 1)) {
      if (!charword(c, line.key)) {
        msg = std::string("cannot type the character '") + c + "'";
        return false;
      }
      out.push_back(line);
    }
  } else if (op == "move") {
    if (w.size() != 3) {
      msg = "'move' needs X and Y";
      return false;
    }
    if (!position(1)) return false;
    line.op = ScriptOp::Move;
    out.push_back(line);
  } else if (op == "press" || op == "release" || op == "click") {
    if ((w.size() != 2 && w.size() != 4) || !buttonfromname(w[1], line.button)) {
      msg = "'" + op + "' needs left, right or middle, and optionally X and Y";
      return false;
    }
    // One line becomes up to three events: "click left 10 20" gives a move, a press and a release,
    // played at separate checks for input. The move comes first because press and release act
    // wherever the pointer is.
    if (w.size() == 4) {
      if (!position(2)) return false;
      ScriptLine move = line;
      move.op = ScriptOp::Move;
      out.push_back(move);
    }
    if (op != "release") {
      line.op = ScriptOp::Press;
      out.push_back(line);
    }
    if (op != "press") {
      line.op = ScriptOp::Release;
      out.push_back(line);
    }
  } else if (op == "mouse") {
    if ((w.size() != 2 && w.size() != 4) || !number(w[1], 0, 0xFFFF, a)) {
      msg = "'mouse' needs the event bits (decimal), and optionally X and Y";
      return false;
    }
    line.op = ScriptOp::Mouse;
    line.bits = static_cast<unsigned>(a);
    // Here the position stays in the event instead of becoming a move, so that bits and position
    // reach the driver in one call.
    if (w.size() == 4) {
      if (!position(2)) return false;
      line.position = true;
    }
    out.push_back(line);
  } else if (op == "wait") {
    if (w.size() != 2 || !number(w[1], 0, 86400000L, a)) {
      msg = "'wait' needs milliseconds as a whole number";
      return false;
    }
    line.op = ScriptOp::Wait;
    line.ms = static_cast<double>(a);
    out.push_back(line);
  } else if (op == "shot") {
    if (w.size() != 2) {
      msg = "'shot' needs one file name";
      return false;
    }
    line.op = ScriptOp::Shot;
    line.file = w[1];
    out.push_back(line);
  } else {
    msg = "unknown line '" + op + "'";
    return false;
  }
  return true;
}

}  // namespace

bool parsescript(const std::string& text, const std::string& name,
                 std::vector<ScriptLine>& out, std::string& error) {
  // Events gather in a local list, so a bad line leaves the caller's list as it was, even when
  // some events before it were already parsed.
  std::vector<ScriptLine> lines;
  std::istringstream in(text);
  std::string raw, msg;
  int source = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so that the number in a message matches the file.
    source++;
    if (!parseline(raw, source, lines, msg)) {
      error = name + ":" + std::to_string(source) + ": " + msg;
      return false;
    }
  }
  out = std::move(lines);
  return true;
}

bool loadscript(const std::string& path, std::vector<ScriptLine>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the script";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parsescript(text.str(), path, out, error);
}

void carryout(const ScriptLine& line) {
  int x = 0, y = 0;
  // Press and release keep the pointer where it is, and a mouse event without a position uses this
  // one too.
  mousedrv_position(&x, &y);
  switch (line.op) {
    case ScriptOp::Key:
      keypush(line.key);
      break;
    case ScriptOp::Move:
      // The buttons held stay held, so a move between a press and a release is a drag.
      mousedrv_update(line.x, line.y, mousedrv_buttons());
      break;
    case ScriptOp::Press:
      mousedrv_update(x, y, mousedrv_buttons() | line.button);
      break;
    case ScriptOp::Release:
      mousedrv_update(x, y, mousedrv_buttons() & ~line.button);
      break;
    case ScriptOp::Mouse:
      if (line.position) {
        x = line.x;
        y = line.y;
      }
      mousedrv_raw(line.bits, x, y);
      break;
    case ScriptOp::Shot:
      if (!writescreenshot(line.file))
        std::fprintf(stderr, "tilven: cannot write the screenshot %s\n", line.file.c_str());
      break;
    case ScriptOp::Wait:
      break;
  }
}

void ScriptPlayer::add(const std::vector<ScriptLine>& lines, double now) {
  // Must be found out before the insertion, which would make the player look busy.
  bool idle = next_ == lines_.size();
  lines_.insert(lines_.end(), lines.begin(), lines.end());
  if (idle) {
    // A final wait still running is respected: with due_ at 500 and now at 300, the new lines
    // start at 500.
    if (due_ < now) due_ = now;
    takewaits();
  }
}

// Folds waits at the front of the queue into due_, so that step never meets one and consecutive
// waits add up. Both add and step call it to keep next_ on a real event or at the end.
void ScriptPlayer::takewaits() {
  while (next_ < lines_.size() && lines_[next_].op == ScriptOp::Wait) due_ += lines_[next_++].ms;
}

bool ScriptPlayer::step(double now) {
  if (next_ >= lines_.size() || now < due_ || keywaiting()) return false;
  const ScriptLine line = lines_[next_++];
  // Waits count from when the line was really played, not from when it fell due: a line due at 100
  // but held up until 130 by a full keyboard buffer, then a wait of 50, makes the next one due at
  // 180.
  due_ = now;
  takewaits();
  carryout(line);
  return true;
}

// Waits at the end are already folded into due_, so running out of lines is not enough; the time
// must have passed too.
bool ScriptPlayer::finished(double now) const { return next_ >= lines_.size() && now >= due_; }

double ScriptPlayer::due() const {
  return next_ < lines_.size() ? due_ : std::numeric_limits<double>::infinity();
}

}  // namespace pc

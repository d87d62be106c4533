// Script lines: parsed once into single events, then played one at a time at
// the program's checks for input.
#include "host/script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mousedriver.h"
#include "platform/runtime.h"
#include "platform/private/screen.h"
#include "host/keymap.h"
#include "host/screenshot.h"

namespace pc {

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool number(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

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

// The words of one line (w[0] is its kind), the line with trailing blanks
// taken off, and the event it starts as, numbered by its line.
struct linetext {
  const std::vector<std::string>& w;
  const std::string& text;
  ScriptLine line;
};

// X and Y at w[at], w[at + 1] into line.
bool position(linetext& l, size_t at, std::string& msg) {
  long a = 0, b = 0;
  if (!number(l.w[at], -32768, 65535, a) || !number(l.w[at + 1], -32768, 65535, b)) {
    msg = "'" + l.w[0] + "' needs X and Y as whole numbers from -32768 to 65535";
    return false;
  }
  l.line.x = static_cast<int>(a);
  l.line.y = static_cast<int>(b);
  return true;
}

bool parsekey(linetext& l, std::vector<ScriptLine>& out, std::string& msg) {
  const std::vector<std::string>& w = l.w;
  if (w.size() != 2 || !keyfromname(w[1], l.line.key)) {
    msg = w.size() == 2 ? "unknown key '" + w[1] + "'" : "'key' needs one key name";
    return false;
  }
  out.push_back(l.line);
  return true;
}

bool parsetype(linetext& l, std::vector<ScriptLine>& out, std::string& msg) {
  const std::string& text = l.text;
  // Everything after "type " counts, blanks inside included.
  size_t start = text.find_first_not_of(" \t");
  start = text.find_first_of(" \t", start);
  if (start == std::string::npos || start + 1 >= text.size()) {
    msg = "'type' needs some text";
    return false;
  }
  for (char c : text.substr(start + 1)) {
    if (!charword(c, l.line.key)) {
      msg = std::string("cannot type the character '") + c + "'";
      return false;
    }
    out.push_back(l.line);
  }
  return true;
}

bool parsemove(linetext& l, std::vector<ScriptLine>& out, std::string& msg) {
  if (l.w.size() != 3) {
    msg = "'move' needs X and Y";
    return false;
  }
  if (!position(l, 1, msg)) return false;
  l.line.op = ScriptOp::Move;
  out.push_back(l.line);
  return true;
}

// press, release and click: a move first when a position is given.
bool parsebutton(linetext& l, std::vector<ScriptLine>& out, std::string& msg) {
  const std::vector<std::string>& w = l.w;
  const std::string& op = w[0];
  ScriptLine& line = l.line;
  if ((w.size() != 2 && w.size() != 4) || !buttonfromname(w[1], line.button)) {
    msg = "'" + op + "' needs left, right or middle, and optionally X and Y";
    return false;
  }
  if (w.size() == 4) {
    if (!position(l, 2, msg)) return false;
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
  return true;
}

bool parsemouse(linetext& l, std::vector<ScriptLine>& out, std::string& msg) {
  const std::vector<std::string>& w = l.w;
  long a = 0;
  if ((w.size() != 2 && w.size() != 4) || !number(w[1], 0, 0xFFFF, a)) {
    msg = "'mouse' needs the event bits (a whole number from 0 to 65535), and optionally X and Y";
    return false;
  }
  l.line.op = ScriptOp::Mouse;
  l.line.bits = static_cast<unsigned>(a);
  if (w.size() == 4) {
    if (!position(l, 2, msg)) return false;
    l.line.position = true;
  }
  out.push_back(l.line);
  return true;
}

bool parsewait(linetext& l, std::vector<ScriptLine>& out, std::string& msg) {
  long a = 0;
  if (l.w.size() != 2 || !number(l.w[1], 0, 86400000L, a)) {
    msg = "'wait' needs milliseconds as a whole number from 0 to 86400000";
    return false;
  }
  l.line.op = ScriptOp::Wait;
  l.line.ms = static_cast<double>(a);
  out.push_back(l.line);
  return true;
}

bool parseshot(linetext& l, std::vector<ScriptLine>& out, std::string& msg) {
  if (l.w.size() != 2) {
    msg = "'shot' needs one file name";
    return false;
  }
  l.line.op = ScriptOp::Shot;
  l.line.file = l.w[1];
  out.push_back(l.line);
  return true;
}

// Each kind of line and what reads it.
const struct {
  const char* op;
  bool (*parse)(linetext& l, std::vector<ScriptLine>& out, std::string& msg);
} linekinds[] = {
    {"key", parsekey},       {"type", parsetype},   {"move", parsemove},   {"press", parsebutton},
    {"release", parsebutton}, {"click", parsebutton}, {"mouse", parsemouse}, {"wait", parsewait},
    {"shot", parseshot},
};

// One line of text into events; false with a message.
bool parseline(const std::string& raw, int source, std::vector<ScriptLine>& out, std::string& msg) {
  std::string text = raw;
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  std::vector<std::string> w = words(text);
  if (w.empty() || w[0][0] == '#') return true;
  linetext l{w, text, ScriptLine{}};
  l.line.source = source;
  for (const auto& kind : linekinds)
    if (w[0] == kind.op) return kind.parse(l, out, msg);
  msg = "unknown line '" + w[0] + "'";
  return false;
}

}  // namespace

namespace {

// The bytes of one line into raw, from its first byte c up to its line feed
// or the end; false with a message for a NUL byte or a line too long. The
// busy loop of reading a script, in a function of its own: a browser's
// engine compiles its better code for a function whose loops run long, and
// the whole of parselines would be a large one, called once.
template <typename NextByte>
[[gnu::noinline]] bool takeline(NextByte& next, int c, std::string& raw, std::string& msg) {
  for (; c != EOF && c != '\n'; c = next()) {
    if (c == 0) {
      msg = "a NUL byte in the line";
      return false;
    }
    if (raw.size() == maxscriptline) {
      msg = "the line is longer than " + std::to_string(maxscriptline) + " bytes";
      return false;
    }
    raw += static_cast<char>(c);
  }
  return true;
}

// Reads a script a line at a time from any source of bytes, so that a
// script costs memory by its lines, never by the whole file or one endless
// line.
template <typename NextByte>
bool parselines(NextByte next, const std::string& name, std::vector<ScriptLine>& out,
                std::string& error) {
  std::vector<ScriptLine> lines;
  std::string raw, msg;
  int source = 0;
  bool first = true;
  for (;;) {
    raw.clear();
    int c = next();
    if (c == EOF) break;
    source++;
    bool problem = !takeline(next, c, raw, msg);
    // A byte-order mark is an editor's, not part of the first line.
    if (first && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    first = false;
    if (problem || !parseline(raw, source, lines, msg)) {
      error = name + ":" + std::to_string(source) + ": " + msg;
      return false;
    }
  }
  out = std::move(lines);
  return true;
}

}  // namespace

bool parsescript(const std::string& text, const std::string& name,
                 std::vector<ScriptLine>& out, std::string& error) {
  size_t at = 0;
  auto next = [&]() -> int { return at < text.size() ? static_cast<unsigned char>(text[at++]) : EOF; };
  return parselines(next, name, out, error);
}

bool loadscript(const std::string& path, std::vector<ScriptLine>& out, std::string& error) {
  std::FILE* f = openreadable(path.c_str());
  if (f == nullptr) {
    error = "cannot read the script " + fileerror(path, errno);
    return false;
  }
  bool ok = parselines([f]() { return std::getc(f); }, path, out, error);
  if (ok && std::ferror(f)) {
    error = "cannot read the script " + fileerror(path, errno);
    ok = false;
  }
  std::fclose(f);
  return ok;
}

void carryout(const ScriptLine& line) {
  int x = 0, y = 0;
  mousedrv_position(&x, &y);
  switch (line.op) {
    case ScriptOp::Key:
      keypush(line.key);
      break;
    case ScriptOp::Move:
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
    case ScriptOp::Shot: {
      std::string error;
      if (!writescreenshot(line.file, &error)) outputfailed("screenshot", error);
      break;
    }
    case ScriptOp::Wait:
      break;
  }
}

void ScriptPlayer::add(const std::vector<ScriptLine>& lines, double now) {
  bool idle = next_ == lines_.size();
  lines_.insert(lines_.end(), lines.begin(), lines.end());
  if (idle) {
    if (due_ < now) due_ = now;
    takewaits();
  }
}

void ScriptPlayer::takewaits() {
  while (next_ < lines_.size() && lines_[next_].op == ScriptOp::Wait) due_ += lines_[next_++].ms;
}

bool ScriptPlayer::step(double now) {
  if (next_ >= lines_.size() || now < due_ || keywaiting()) return false;
  const ScriptLine line = lines_[next_++];
  due_ = now;
  takewaits();
  carryout(line);
  return true;
}

bool ScriptPlayer::nextdue(double now, double& due) const {
  if (next_ >= lines_.size() && due_ <= now) return false;
  due = due_;
  return true;
}

bool ScriptPlayer::finished(double now) const { return next_ >= lines_.size() && now >= due_; }

double ScriptPlayer::due() const {
  return next_ < lines_.size() ? due_ : std::numeric_limits<double>::infinity();
}

}  // namespace pc

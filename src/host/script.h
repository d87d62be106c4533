// Scripts of input events, shared by both backends: parsing, and playing
// them at the program's checks for input like a person who waits to see what
// a key did before pressing the next.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

enum class ScriptOp { Key, Move, Press, Release, Mouse, Wait, Shot };

// One event. Lines that stand for several (type, click, press with a
// position) are taken apart when parsed.
struct ScriptLine {
  ScriptOp op = ScriptOp::Key;
  int source = 0;          // line number in its file, for messages
  uint16_t key = 0;        // Key
  unsigned button = 0;     // Press, Release: 1 left, 2 right, 4 middle
  unsigned bits = 0;       // Mouse: the event bits
  bool position = false;   // Mouse: X Y given
  int x = 0, y = 0;        // Move, Mouse
  double ms = 0;           // Wait
  std::string file;        // Shot
};

// The longest line a script may have, in bytes.
constexpr size_t maxscriptline = 4096;

// Parses a whole script; on the first bad line returns false with
// "NAME:LINE: message". A byte-order mark at the start is skipped; a line
// with a NUL byte or longer than maxscriptline is a bad line.
bool parsescript(const std::string& text, const std::string& name,
                 std::vector<ScriptLine>& out, std::string& error);
// The same from a file (or a pipe); a folder or a file that cannot be read is
// an error naming it and the cause.
bool loadscript(const std::string& path, std::vector<ScriptLine>& out, std::string& error);

// Carries out one event line (not Wait) on the keyboard, mouse driver or screen.
void carryout(const ScriptLine& line);

class ScriptPlayer {
 public:
  // Appends lines; when everything before has been played they start at now.
  void add(const std::vector<ScriptLine>& lines, double now);
  // At a check for input: carries out the next line when it is due and the
  // keyboard buffer is empty. True when a line was carried out.
  bool step(double now);
  // Every line carried out and a final wait over.
  bool finished(double now) const;
  // When the next line falls due (infinity when none is left); it is carried
  // out then only if the keyboard buffer is empty.
  double due() const;
  // When a line or the end of a final wait is still to come: its time.
  bool nextdue(double now, double& due) const;
  bool empty() const { return lines_.empty(); }

 private:
  void takewaits();
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  double due_ = 0;
};

}  // namespace pc

// Scripts of input events, shared by both backends: parsing, and playing
// them at the program's checks for input like a person who waits to see what
// a key did before pressing the next.
#pragma once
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

// Parses a whole script; on the first bad line returns false with
// "NAME:LINE: message".
bool parsescript(const std::string& text, const std::string& name,
                 std::vector<ScriptLine>& out, std::string& error);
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
  bool empty() const { return lines_.empty(); }

 private:
  void takewaits();
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  double due_ = 0;
};

}  // namespace pc

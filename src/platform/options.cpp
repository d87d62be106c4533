// The platform options: every argument that begins with "--" is ours and is
// taken out, so the game sees only its one-letter interface.
#include "platform/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

// options() hands out a reference to this, so a caller that keeps it sees what a later setoptions
// stores. parseoptions does not touch it.
Options current;

// A whole decimal number in range, nothing else.
bool parseunsigned(const std::string& text, unsigned long max, unsigned long& out) {
  // strtoul would skip leading blanks and accept a sign, turning "-1" into a huge number, so the
  // first character must be a digit.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  // strtoul reports overflow through errno but does not clear it on success; an old error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  unsigned long value = std::strtoul(text.c_str(), &end, 10);
  // end must have reached the end of the text, so "12x" fails. The test against max is still
  // needed where unsigned long has 64 bits: 4294967296 fits there without an error.
  if (errno != 0 || *end != '\0' || value > max) return false;
  out = value;
  return true;
}

enum class Kind { Flag, Value };

struct OptionRow {
  const char* name;
  Kind kind;
};

// This table decides which names exist and whether they take a value; apply stores them. A new
// option needs both, because apply returns true for a name it does not know.
const OptionRow optiontable[] = {
    {"headless", Kind::Flag},    {"script", Kind::Value}, {"screenshot", Kind::Value},
    {"transcript", Kind::Value}, {"wav", Kind::Value},    {"lpt1", Kind::Value},
    {"lpt2", Kind::Value},       {"seed", Kind::Value},   {"adapter", Kind::Value},
    {"no-mouse", Kind::Flag},    {"scale", Kind::Value},  {"fullscreen", Kind::Flag},
    {"help", Kind::Flag},        {"version", Kind::Flag}, {"pictures", Kind::Value},
    {"own-pictures", Kind::Flag},
};

// Stores one option with its value (empty for flags); false with a message.
bool apply(const std::string& name, const std::string& value, Options& o, std::string& error) {
  unsigned long number = 0;
  if (name == "headless") o.headless = true;
  else if (name == "script") o.script = value;
  else if (name == "screenshot") o.screenshot = value;
  else if (name == "transcript") o.transcript = value;
  else if (name == "wav") o.wav = value;
  else if (name == "lpt1") o.lpt1 = value;
  else if (name == "lpt2") o.lpt2 = value;
  else if (name == "adapter") o.adapter = value;
  else if (name == "no-mouse") o.nomouse = true;
  else if (name == "fullscreen") o.fullscreen = true;
  else if (name == "pictures") o.pictures = value;
  else if (name == "own-pictures") o.ownpictures = true;
  else if (name == "help") o.help = true;
  else if (name == "version") o.version = true;
  else if (name == "seed") {
    if (!parseunsigned(value, 0xFFFFFFFFul, number)) {
      error = "--seed needs a whole number from 0 to 4294967295, not '" + value + "'";
      return false;
    }
    o.seed = static_cast<unsigned>(number);
  } else if (name == "scale") {
    // parseunsigned has no lower limit, so 0 is refused here.
    if (!parseunsigned(value, 16, number) || number == 0) {
      error = "--scale needs a whole number from 1 to 16, not '" + value + "'";
      return false;
    }
    o.scale = static_cast<int>(number);
  }
  return true;
}

}  // namespace

// Fills a local copy and hands it over only at the end, so out is unchanged after an error. The
// first error ends the parsing; an option given twice keeps its last value.
bool parseoptions(int argc, char** argv, Options& out, std::string& error) {
  Options o;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i] ? argv[i] : "";
    // A single dash, or an empty argument, goes to the game. A bare "--" counts as ours and fails
    // as an unknown option.
    if (arg.compare(0, 2, "--") != 0) {
      o.gameargs.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2), value;
    bool inlinevalue = false;
    // Only the first '=' splits, so "--wav=a=b" has the value "a=b". The value is copied before
    // name is cut short, as it is part of it.
    size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inlinevalue = true;
    }
    const OptionRow* row = nullptr;
    for (const OptionRow& r : optiontable)
      if (name == r.name) row = &r;
    if (!row) {
      error = "unknown option '" + arg + "'";
      return false;
    }
    if (row->kind == Kind::Flag && inlinevalue) {
      error = "option '--" + name + "' takes no value";
      return false;
    }
    if (row->kind == Kind::Value && !inlinevalue) {
      // "--script --headless" is a forgotten value, not a file named --headless.
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
        error = "option '--" + name + "' needs a value";
        return false;
      }
      // The extra step of i keeps the value from being read as an argument of its own. A value
      // that begins with "--" can only be given with '='.
      value = argv[++i];
    }
    // Catches "--wav=" as well as an empty argument after the option.
    if (row->kind == Kind::Value && value.empty()) {
      error = "option '--" + name + "' needs a value";
      return false;
    }
    if (!apply(name, value, o, error)) return false;
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (o.ownpictures && !o.pictures.empty()) {
    error = "--pictures and --own-pictures name two folders to play in; give one";
    return false;
  }
  out = o;
  return true;
}

const Options& options() { return current; }
void setoptions(const Options& o) { current = o; }

}  // namespace pc

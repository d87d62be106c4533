// The platform options: every argument that begins with "--" is ours and is
// taken out, so the game sees only its one-letter interface.
#include "platform/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

Options current;

// A whole decimal number in range, nothing else.
bool parseunsigned(const std::string& text, unsigned long max, unsigned long& out) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value > max) return false;
  out = value;
  return true;
}

enum class Kind { Flag, Value };

// Each option, whether it takes a value, and the field it sets: a flag, a
// text, or a printer's path; the two numbers (seed, scale) are read apart.
struct OptionRow {
  const char* name;
  Kind kind;
  bool Options::*flag;
  std::string Options::*text;
  std::optional<std::string> Options::*path;
};

const OptionRow optiontable[] = {
    {"headless", Kind::Flag, &Options::headless, nullptr, nullptr},
    {"script", Kind::Value, nullptr, &Options::script, nullptr},
    {"screenshot", Kind::Value, nullptr, &Options::screenshot, nullptr},
    {"transcript", Kind::Value, nullptr, &Options::transcript, nullptr},
    {"wav", Kind::Value, nullptr, &Options::wav, nullptr},
    {"lpt1", Kind::Value, nullptr, nullptr, &Options::lpt1},
    {"lpt2", Kind::Value, nullptr, nullptr, &Options::lpt2},
    {"seed", Kind::Value, nullptr, nullptr, nullptr},
    {"adapter", Kind::Value, nullptr, &Options::adapter, nullptr},
    {"no-mouse", Kind::Flag, &Options::nomouse, nullptr, nullptr},
    {"scale", Kind::Value, nullptr, nullptr, nullptr},
    {"fullscreen", Kind::Flag, &Options::fullscreen, nullptr, nullptr},
    {"help", Kind::Flag, &Options::help, nullptr, nullptr},
    {"version", Kind::Flag, &Options::version, nullptr, nullptr},
    {"pictures", Kind::Value, nullptr, &Options::pictures, nullptr},
    {"own-pictures", Kind::Flag, &Options::ownpictures, nullptr, nullptr},
};

// Stores one option with its value (empty for flags); false with a message.
bool apply(const OptionRow& row, const std::string& value, Options& o, std::string& error) {
  const std::string name = row.name;
  unsigned long number = 0;
  if (row.flag) o.*row.flag = true;
  else if (row.text) o.*row.text = value;
  else if (row.path) o.*row.path = value;
  else if (name == "seed") {
    if (!parseunsigned(value, 0xFFFFFFFFul, number)) {
      error = "--seed needs a whole number from 0 to 4294967295, not '" + value + "'";
      return false;
    }
    o.seed = static_cast<unsigned>(number);
  } else if (name == "scale") {
    if (!parseunsigned(value, 16, number) || number == 0) {
      error = "--scale needs a whole number from 1 to 16, not '" + value + "'";
      return false;
    }
    o.scale = static_cast<int>(number);
  }
  return true;
}

}  // namespace

bool parseoptions(int argc, char** argv, Options& out, std::string& error) {
  Options o;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i] ? argv[i] : "";
    if (arg.compare(0, 2, "--") != 0) {
      o.gameargs.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2), value;
    bool inlinevalue = false;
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
      value = argv[++i];
    }
    if (row->kind == Kind::Value && value.empty()) {
      error = "option '--" + name + "' needs a value";
      return false;
    }
    if (!apply(*row, value, o, error)) return false;
  }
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

// The platform options: every argument that begins with "--" is ours and is
// taken out, so the game sees only its one-letter interface.
#include "host/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/private/screen.h"

namespace pc {

namespace {

// Shared by the whole process: setoptions replaces it and options() reads it. parseoptions never
// touches it, so until setoptions is called readers see the defaults.
Options current;

// A whole decimal number in range, nothing else.
bool parseunsigned(const std::string& text, unsigned long max, unsigned long& out) {
  // strtoul alone would skip leading blanks and take a sign, turning "-1" into a huge number;
  // asking for a digit first refuses " 5", "+5" and "-1".
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  // strtoul sets errno on overflow but never clears it, so a value left by an earlier call would
  // make a good number fail.
  errno = 0;
  char* end = nullptr;
  unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value > max) return false;
  out = value;
  return true;
}

bool readseed(const std::string& value, Options& o, std::string& error) {
  unsigned long number = 0;
  if (!parseunsigned(value, 0xFFFFFFFFul, number)) {
    error = "--seed needs a whole number from 0 to 4294967295, not '" + value + "'";
    return false;
  }
  o.seed = static_cast<unsigned>(number);
  return true;
}

// Zero parses but is refused here, because in Options a scale of 0 already means that no size was
// asked for.
bool readscale(const std::string& value, Options& o, std::string& error) {
  unsigned long number = 0;
  if (!parseunsigned(value, 16, number) || number == 0) {
    error = "--scale needs a whole number from 1 to 16, not '" + value + "'";
    return false;
  }
  o.scale = static_cast<int>(number);
  return true;
}

// In the order of the help.
const std::vector<OptionRow> rows = {
    {"headless", nullptr, "no window and no sound; time is virtual", 0, &Options::headless, nullptr, nullptr,
     nullptr},
    {"script", "FILE", "input events from FILE", fromstart | inpage, nullptr, &Options::script, nullptr, nullptr},
    {"screenshot", "FILE", "at the end, write the visible page to FILE (PNG)", fromstart | output, nullptr,
     &Options::screenshot, nullptr, nullptr},
    {"transcript", "FILE", "write every text drawn and speaker change to FILE", fromstart | output | inpage,
     nullptr, &Options::transcript, nullptr, nullptr},
    {"wav", "FILE", "write the speaker's sound to FILE (mono 16-bit WAV)", fromstart | output, nullptr,
     &Options::wav, nullptr, nullptr},
    {"lpt1", "PATH", "where printer 0's bytes go (appended)", fromstart | output | appended, nullptr, nullptr,
     &Options::lpt1, nullptr},
    {"lpt2", "PATH", "where printer 1's bytes go (appended)", fromstart | output | appended, nullptr, nullptr,
     &Options::lpt2, nullptr},
    {"seed", "N", "seed the random generator with N", inpage, nullptr, nullptr, nullptr, readseed},
    // The adapter's help is the adapters' names, from their own table.
    {"adapter", "NAME", "", inpage, nullptr, &Options::adapter, nullptr, nullptr},
    {"no-mouse", nullptr, "no mouse driver answers", inpage, &Options::nomouse, nullptr, nullptr, nullptr},
    {"scale", "N", "window size N times 640x480", 0, nullptr, nullptr, nullptr, readscale},
    {"fullscreen", nullptr, "start in full screen (Alt+Enter toggles)", 0, &Options::fullscreen, nullptr,
     nullptr, nullptr},
    {"pictures", "DIR", "play the pictures in DIR, as if started there", 0, nullptr, &Options::pictures,
     nullptr, nullptr},
    {"own-pictures", nullptr,
     "play your own pictures folder, ~/.local/share/tilven/pictures\n"
     "(made on first use, with the pictures that ship)",
     0, &Options::ownpictures, nullptr, nullptr, nullptr},
    {"help", nullptr, "print this help and exit", 0, &Options::help, nullptr, nullptr, nullptr},
    {"version", nullptr, "print the version and exit", 0, &Options::version, nullptr, nullptr, nullptr},
};

// Stores one option with its value (empty for flags); false with a message.
bool apply(const OptionRow& row, const std::string& value, Options& o, std::string& error) {
  // Only the first field set in the row is used, which is why a row must have exactly one. An
  // option given twice overwrites its earlier value, so the last one counts. A number's reader
  // stores the value itself and writes its own message.
  if (row.flag) o.*row.flag = true;
  else if (row.text) o.*row.text = value;
  else if (row.maybe) o.*row.maybe = value;
  else if (row.number) return row.number(value, o, error);
  return true;
}

}  // namespace

const std::vector<OptionRow>& optiontable() { return rows; }

std::string optionrowproblem(const OptionRow& row) {
  const std::string name = std::string("--") + row.name + ": ";
  const int fields = (row.flag != nullptr) + (row.text != nullptr) + (row.maybe != nullptr) + (row.number != nullptr);
  // The count comes first because the checks below take it that one field, and no other, says what
  // kind of row this is.
  if (fields != 1) return name + "a row sets exactly one field (a flag, a text, an optional text or a number), not " +
                         std::to_string(fields);
  if (row.flag && row.value) return name + "a flag takes no value, but the row names one (" + row.value + ")";
  if (!row.flag && !row.value) return name + "the row's field takes a value, but the row names no value word";
  const bool path = row.text || row.maybe;
  if ((row.flags & (fromstart | output | appended)) && !path)
    return name + "fromstart, output and appended are for a path, kept in a text or an optional text";
  if ((row.flags & appended) && !(row.flags & output)) return name + "appended is said of an output";
  return "";
}

// The pointer leads into o itself, so a caller can rewrite the path in place, and it lasts no
// longer than o. An optional text that was not given yields nullptr, but a plain text yields a
// pointer to an empty string, so callers must test for empty as well.
std::string* pathvalue(const OptionRow& row, Options& o) {
  if (!(row.flags & fromstart)) return nullptr;
  if (row.text) return &(o.*row.text);
  if (row.maybe && (o.*row.maybe).has_value()) return &*(o.*row.maybe);
  return nullptr;
}

// Casting const away is harmless here: the other overload only takes an address, and the result is
// const again.
const std::string* pathvalue(const OptionRow& row, const Options& o) {
  return pathvalue(row, const_cast<Options&>(o));
}

std::string optionhelp() {
  constexpr size_t helpcolumn = 23;
  std::string out;
  for (const OptionRow& row : rows) {
    std::string line = std::string("  --") + row.name + (row.value ? std::string(" ") + row.value : "");
    // Pads to the help column, or by one space when the left part already reaches it: "  --seed N"
    // has 10 characters and gets 13 spaces.
    line.resize(std::max(line.size() + 1, helpcolumn), ' ');
    for (const char* c = row.help; *c; c++)
      line += *c == '\n' ? "\n" + std::string(helpcolumn, ' ') : std::string(1, *c);
    if (std::strcmp(row.name, "adapter") == 0) line += adapternames();
    out += line + "\n";
  }
  return out;
}

// Works on a local copy and assigns out only at the end, so a failed parse leaves out as it was.
// The first bad option ends the parse.
bool parseoptions(int argc, char** argv, Options& out, std::string& error) {
  Options o;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i] ? argv[i] : "";
    // An argument with a single dash goes to the game. A bare "--" does not: its name is empty,
    // matches no row and is reported as unknown.
    if (arg.compare(0, 2, "--") != 0) {
      o.gameargs.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2), value;
    bool inlinevalue = false;
    // Only the first equals sign splits, so "--wav=a=b" gives the value "a=b".
    size_t eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inlinevalue = true;
    }
    const OptionRow* row = nullptr;
    for (const OptionRow& r : rows)
      if (name == r.name) row = &r;
    if (!row) {
      error = "unknown option '" + arg + "'";
      return false;
    }
    const bool takesvalue = row->value != nullptr;
    // Tests for the equals sign rather than for a value, so "--headless=" is refused too.
    if (!takesvalue && inlinevalue) {
      error = "option '--" + name + "' takes no value";
      return false;
    }
    if (takesvalue && !inlinevalue) {
      // "--script --headless" is a forgotten value, not a file named --headless.
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
        error = "option '--" + name + "' needs a value";
        return false;
      }
      // Moving i on keeps the value from being read again as an argument of its own. A value that
      // begins with "--" can only be given in the "=" form.
      value = argv[++i];
    }
    // Catches both "--wav=" and a separate empty argument, so an empty path never reaches the
    // options.
    if (takesvalue && value.empty()) {
      error = "option '--" + name + "' needs a value";
      return false;
    }
    if (!apply(*row, value, o, error)) return false;
    // Reached only once the value is stored; an option given twice is listed twice.
    o.given.push_back(row->name);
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

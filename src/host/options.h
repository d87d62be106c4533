// The platform options of the command line (those beginning with --): one
// table of rows (options.cpp), from which the parser, the help, the paths
// kept relative to the start folder and the list of outputs all come.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <optional>
#include <string>
#include <vector>

namespace pc {

struct Options {
  bool headless = false;
  std::string script, screenshot, transcript, wav;
  std::optional<std::string> lpt1, lpt2;
  std::optional<unsigned> seed;
  std::string adapter = "vga";
  bool nomouse = false;
  int scale = 0;  // 0: pick a size that fits the display
  bool fullscreen = false;
  std::string pictures;      // the folder to play in; empty: the current one
  bool ownpictures = false;  // play in the player's own pictures folder
  bool help = false, version = false;
  std::vector<std::string> gameargs;  // everything else, in order
  std::vector<std::string> given;     // the options given, by name, in order
};

// What a row's flags say of its value.
enum OptionFlags : unsigned {
  fromstart = 1,  // a path that stays relative to the folder the program was started in
  output = 2,     // a file the run writes
  appended = 4,   // an output added to, never replaced (a printer's bytes)
  inpage = 8,     // has a meaning in the browser's page too
};

// One option: its name without the dashes, the word for its value in the
// help (none for a flag), the help text (a line feed starts another line
// of it), its flags, and where it goes: a flag, a text, an optional text, or
// a number read by its own function.
struct OptionRow {
  const char* name;
  const char* value;
  const char* help;
  unsigned flags;
  bool Options::*flag;
  std::string Options::*text;
  std::optional<std::string> Options::*maybe;
  bool (*number)(const std::string& value, Options& o, std::string& error);
};

const std::vector<OptionRow>& optiontable();

// What is wrong with a row, in one line ("--NAME: ..."), or empty when its
// value word, its flags and its field fit together: exactly one field; a
// value word unless the field is a flag; a path's flags (fromstart, output,
// appended) only on a text or optional text. The tests hold every row of
// the table to it.
std::string optionrowproblem(const OptionRow& row);

// Parses argv; on a bad option returns false with a one-line message.
bool parseoptions(int argc, char** argv, Options& out, std::string& error);
// The option lines of the help, one row after another.
std::string optionhelp();

// The value of a row that takes a path, or nullptr when the row takes
// another kind of value or was not given.
std::string* pathvalue(const OptionRow& row, Options& o);
const std::string* pathvalue(const OptionRow& row, const Options& o);

const Options& options();
void setoptions(const Options& o);

}  // namespace pc

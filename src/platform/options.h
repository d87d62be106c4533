// The platform options of the command line (those beginning with --).
#pragma once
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
};

// Parses argv; on a bad option returns false with a one-line message.
bool parseoptions(int argc, char** argv, Options& out, std::string& error);
const Options& options();
void setoptions(const Options& o);

}  // namespace pc

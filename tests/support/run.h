// Runs programs for tests: the game (alone, or a whole headless game with a
// script), the tools, a shell command, or a piece of this process that may
// end the program, each in a folder of its own, with its exit status,
// standard output and standard error collected apart.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"

namespace support {

namespace fs = std::filesystem;

struct outcome {
  int status = -1;  // exit status, -1 when it did not exit by itself
  std::string out, err;
};

// What a run may not exceed: seconds before it is ended (status -1), and
// the size any file it writes may reach (a disk that fills up), -1 for none.
struct limits {
  unsigned seconds = 0;
  long filesize = -1;
};

// Runs argv (argv[0] a path) in dir with standard input from /dev/null.
// Output goes to files, so neither stream can fill a pipe and block.
outcome run(const fs::path& dir, const std::vector<std::string>& argv, limits lim = {});
// The built game, with args after its name.
outcome tilven(const fs::path& dir, const std::vector<std::string>& args, limits lim = {});
// A tool built beside the game (grfmake, printpreview).
outcome tool(const std::string& name, const fs::path& dir, const std::vector<std::string>& args,
             limits lim = {});
// argv with its data segment held to 64 MB (prlimit). Not in the sanitized
// build: the sanitizers' own memory takes more than that; the plain build
// holds the limit.
inline std::vector<std::string> heldto64mb(std::vector<std::string> argv) {
#ifndef TILVEN_SANITIZED
  argv.insert(argv.begin(), {"/usr/bin/prlimit", "--data=67108864"});
#endif
  return argv;
}
// sh -c command, for pipelines of other programs.
outcome shell(const fs::path& dir, const std::string& command);
// A program started in the background in dir, its standard output and error
// going to the file output there (for a window that a test drives from
// outside); end() waits up to ms milliseconds for it to end by itself and
// gives its status, or kills it and gives -1.
struct background {
  int pid = -1;
  int end(int ms);
  bool ended();  // true once it has ended by itself (its status is then lost)
};
background start(const fs::path& dir, const std::vector<std::string>& argv, const std::string& output);

// body in a child process of this one, for code that ends the program:
// what it wrote to standard output and how it ended (0 when body returns).
outcome inchild(const std::function<void()>& body);

// A whole headless game in dir: script is written to dir/script.txt, the
// transcript comes back from dir/transcript.txt; args (a letter, --seed,
// --screenshot NAME, ...) are added after the headless options.
struct game : outcome {
  std::string transcript;
  std::vector<std::string> texts;  // the strings drawn, in order
  int count(const std::string& text) const;  // how often text was drawn
  // The first drawing of text at or after index from; -1 when none.
  long indexof(const std::string& text, long from = 0) const;
};
game play(const fs::path& dir, const std::string& script, const std::vector<std::string>& args = {});

}  // namespace support

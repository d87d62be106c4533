// Shared by the tests in a real window: running a command for its output,
// looking for a tool, the game in a window, and an Xvfb server of the
// tests' own.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace xtest {

// The standard output of a shell command.
inline std::string run(const std::string& command) {
  return support::shell(std::filesystem::temp_directory_path(), command).out;
}

inline bool have(const char* tool) { return support::installed(tool); }

// The game in a window on display, started in dir with args; its standard
// output and error go to the file output there.
inline support::background startgame(const std::filesystem::path& dir, const std::string& display,
                                     const std::vector<std::string>& args, const std::string& output) {
  // The X and GL libraries keep memory to the end: not the game's leaks.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string leaks = (asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0";
  std::vector<std::string> argv = {"/usr/bin/env", "DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                                   "ASAN_OPTIONS=" + leaks, TILVEN_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return support::start(dir, argv, output);
}

// Ends the server started for the tests, if one was.
inline void stopserver(pid_t& server) {
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  server = -1;
}

// Starts Xvfb on a display it finds free itself (-displayfd) and returns
// that display (":N"), or "" when no server came up.
inline std::string startserver(pid_t& server) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  server = fork();
  if (server == 0) {
    close(fds[0]);
    if (FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) stopserver(server);
  return number.empty() ? "" : ":" + number;
}

}  // namespace xtest

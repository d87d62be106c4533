// Shared by the tests in a real window: running a command for its output,
// looking for a tool, and an Xvfb server of the tests' own.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace xtest {

// The standard output of a shell command.
inline std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

inline bool have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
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

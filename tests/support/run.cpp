/*
 * Starts child processes and collects what they leave behind. run and start share one fork and
 * exec helper: run captures both streams through pipes and waits, while start returns at once with
 * a pid for background to poll or end. inchild forks without exec, to call a function. The game,
 * tool and shell launchers build an argv for run, and play adds the script and transcript files
 * around a game.
 */
#include "support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "support/files.h"
#include "support/transcript.h"

namespace support {

namespace {

// Death by a signal, such as the SIGALRM of a time limit, leaves no exit status and becomes -1.
int statusof(int waitstatus) { return WIFEXITED(waitstatus) ? WEXITSTATUS(waitstatus) : -1; }

// A file name of this process that no other run of it uses at the same time.
fs::path capturefile(const char* what) {
  static int made = 0;
  return fs::temp_directory_path() /
         ("tilven-capture-" + std::to_string(getpid()) + "-" + std::to_string(made++) + what);
}

// argv started in dir with standard input from /dev/null, its standard
// output and error going to the descriptors out and err.
pid_t spawn(const fs::path& dir, const std::vector<std::string>& argv, int out, int err, limits lim = {}) {
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    // The folder changes before execv, so a relative argv[0] is looked up from dir.
    if (chdir(dir.c_str()) != 0) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // A pending alarm outlives execv, as do the ignored signal and the size limit below, so the
    // new program runs under them.
    if (lim.seconds != 0) alarm(lim.seconds);
    if (lim.filesize >= 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      struct rlimit r = {static_cast<rlim_t>(lim.filesize), static_cast<rlim_t>(lim.filesize)};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  return pid;
}

// Reads both pipes to their ends, a little of each as it comes, so that
// neither can fill up and hold the writer.
void drain(int out, int err, std::string& outtext, std::string& errtext) {
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* texts[2] = {&outtext, &errtext};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; i++) {
      // Any revents counts, not just POLLIN: a closed pipe may report only a hangup, and the read
      // must still happen to see the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        texts[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll passes over negative descriptors, so this drops the finished pipe while the other
        // is still read.
        fds[i].fd = -1;
        open--;
      }
    }
  }
}

}  // namespace

outcome run(const fs::path& dir, const std::vector<std::string>& argv, limits lim) {
  outcome o;
  int out[2], err[2];
  // Close-on-exec keeps the pipe ends out of the new program; the copies dup2 puts on 1 and 2 lose
  // that flag and stay open.
  if (pipe2(out, O_CLOEXEC) != 0) return o;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return o;
  }
  pid_t pid = spawn(dir, argv, out[1], err[1], lim);
  // The parent's write ends must go before drain, or its reads would never meet the end. Waiting
  // comes after drain, since a child stuck on a full pipe cannot exit.
  close(out[1]);
  close(err[1]);
  drain(out[0], err[0], o.out, o.err);
  int st = 0;
  if (pid > 0 && waitpid(pid, &st, 0) == pid) o.status = statusof(st);
  return o;
}

outcome tilven(const fs::path& dir, const std::vector<std::string>& args, limits lim) {
  std::vector<std::string> argv{TILVEN_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(dir, argv, lim);
}

outcome tool(const std::string& name, const fs::path& dir, const std::vector<std::string>& args,
             limits lim) {
  std::vector<std::string> argv{std::string(TILVEN_BINARY_DIR) + "/" + name};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(dir, argv, lim);
}

outcome shell(const fs::path& dir, const std::string& command) {
  return run(dir, {"/bin/sh", "-c", command});
}

background start(const fs::path& dir, const std::vector<std::string>& argv, const std::string& output) {
  background b;
  int fd = open((dir / output).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return b;
  // Both streams share one descriptor and so one file offset: they interleave instead of
  // overwriting each other.
  b.pid = spawn(dir, argv, fd, fd);
  close(fd);
  return b;
}

bool background::ended() {
  if (pid <= 0) return true;
  if (waitpid(pid, nullptr, WNOHANG) != pid) return false;
  // The child is reaped now and its number may be reused, so a later end() must neither wait for
  // it nor kill it.
  pid = -1;
  return true;
}

int background::end(int ms) {
  if (pid <= 0) return -1;
  int st = 0;
  // Polls every 100 ms: with ms = 250 it looks at 0, 100 and 200, then kills after about 300. Even
  // ms = 0 gets one look.
  for (int waited = 0; waited <= ms; waited += 100) {
    if (waitpid(pid, &st, WNOHANG) == pid) {
      pid = -1;
      return statusof(st);
    }
    usleep(100 * 1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &st, 0);
  pid = -1;
  return -1;
}

outcome inchild(const std::function<void()>& body) {
  outcome o;
  const fs::path out = capturefile(".out");
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return o;
  // Text still buffered here would be copied into the child and flushed into the capture file with
  // the body's own output.
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 1);
    body();
    std::fflush(stdout);
    std::_Exit(0);
  }
  close(fd);
  int st = 0;
  if (pid > 0 && waitpid(pid, &st, 0) == pid) o.status = statusof(st);
  o.out = readfile(out);
  fs::remove(out);
  return o;
}

int game::count(const std::string& text) const {
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

long game::indexof(const std::string& text, long from) const {
  // from may equal the size, as when searching on after the last text; that finds nothing and
  // gives -1.
  if (from < 0 || from > static_cast<long>(texts.size())) return -1;
  auto at = std::find(texts.begin() + from, texts.end(), text);
  return at == texts.end() ? -1 : at - texts.begin();
}

game play(const fs::path& dir, const std::string& script, const std::vector<std::string>& args) {
  writefile(dir / "script.txt", script);
  std::vector<std::string> all{"--headless", "--script", "script.txt", "--transcript", "transcript.txt"};
  all.insert(all.end(), args.begin(), args.end());
  game g;
  // Assigns only the outcome part of g; the transcript and its texts are filled in afterwards.
  static_cast<outcome&>(g) = tilven(dir, all);
  g.transcript = readfile(dir / "transcript.txt");
  g.texts = texts(g.transcript);
  return g;
}

}  // namespace support

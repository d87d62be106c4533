#include "support/run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "support/files.h"
#include "support/transcript.h"

namespace support {

namespace {

int statusof(int waitstatus) { return WIFEXITED(waitstatus) ? WEXITSTATUS(waitstatus) : -1; }

// Standard output and error of the child into the files out and err.
void redirect(const fs::path& out, const fs::path& err) {
  int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int fe = err.empty() ? -1 : err == out ? fo : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int fi = open("/dev/null", O_RDONLY);
  if (fo >= 0) dup2(fo, 1);
  if (fe >= 0) dup2(fe, 2);
  if (fi >= 0) dup2(fi, 0);
}

// A file name of this process that no other run of it uses at the same time.
fs::path capturefile(const char* what) {
  static int made = 0;
  return fs::temp_directory_path() /
         ("tilven-capture-" + std::to_string(getpid()) + "-" + std::to_string(made++) + what);
}

// argv started in dir, its output going to the files out and err.
pid_t spawn(const fs::path& dir, const std::vector<std::string>& argv, const fs::path& out,
            const fs::path& err) {
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    redirect(out, err);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

}  // namespace

outcome run(const fs::path& dir, const std::vector<std::string>& argv) {
  outcome o;
  const fs::path out = capturefile(".out"), err = capturefile(".err");
  pid_t pid = spawn(dir, argv, out, err);
  int st = 0;
  if (pid > 0 && waitpid(pid, &st, 0) == pid) o.status = statusof(st);
  o.out = readfile(out);
  o.err = readfile(err);
  fs::remove(out);
  fs::remove(err);
  return o;
}

outcome tilven(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{TILVEN_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(dir, argv);
}

outcome tool(const std::string& name, const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{std::string(TILVEN_BINARY_DIR) + "/" + name};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(dir, argv);
}

outcome shell(const fs::path& dir, const std::string& command) {
  return run(dir, {"/bin/sh", "-c", command});
}

background start(const fs::path& dir, const std::vector<std::string>& argv, const std::string& output) {
  background b;
  b.pid = spawn(dir, argv, dir / output, dir / output);
  return b;
}

bool background::ended() {
  if (pid <= 0) return true;
  if (waitpid(pid, nullptr, WNOHANG) != pid) return false;
  pid = -1;
  return true;
}

int background::end(int ms) {
  if (pid <= 0) return -1;
  int st = 0;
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
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    redirect(out, "");
    body();
    std::fflush(stdout);
    std::_Exit(0);
  }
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
  if (from < 0 || from > static_cast<long>(texts.size())) return -1;
  auto at = std::find(texts.begin() + from, texts.end(), text);
  return at == texts.end() ? -1 : at - texts.begin();
}

game play(const fs::path& dir, const std::string& script, const std::vector<std::string>& args) {
  writefile(dir / "script.txt", script);
  std::vector<std::string> all{"--headless", "--script", "script.txt", "--transcript", "transcript.txt"};
  all.insert(all.end(), args.begin(), args.end());
  game g;
  static_cast<outcome&>(g) = tilven(dir, all);
  g.transcript = readfile(dir / "transcript.txt");
  g.texts = texts(g.transcript);
  return g;
}

}  // namespace support

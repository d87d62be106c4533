// Runs the built tilven as a process in a folder of its own and collects its
// status, standard output and standard error apart.
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace runtest {

struct outcome {
  int status = -1;  // exit status, -1 when it did not exit by itself
  std::string out, err;
};

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spill(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh empty folder, removed again when the object goes.
struct scratch {
  std::filesystem::path dir;
  explicit scratch(const std::string& name) {
    dir = std::filesystem::temp_directory_path() /
          ("tilven-run-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~scratch() { std::filesystem::remove_all(dir); }
  std::filesystem::path operator/(const std::string& f) const { return dir / f; }
};

// What a run may not exceed: seconds before it is ended (status -1), and
// the size any file it writes may reach (a disk that fills up), -1 for none.
struct limits {
  unsigned seconds = 0;
  long filesize = -1;
};

// Runs program with args (argv[0] included) in dir; stdout and stderr go to
// files there so neither can fill a pipe and block.
inline outcome run(const std::filesystem::path& dir, const std::vector<std::string>& args, limits lim = {}) {
  outcome o;
  std::filesystem::path out = dir / ".stdout", err = dir / ".stderr";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fi = open("/dev/null", O_RDONLY);
    dup2(fo, 1);
    dup2(fe, 2);
    dup2(fi, 0);
    if (lim.seconds != 0) alarm(lim.seconds);
    if (lim.filesize >= 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      struct rlimit r = {static_cast<rlim_t>(lim.filesize), static_cast<rlim_t>(lim.filesize)};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  if (WIFEXITED(st)) o.status = WEXITSTATUS(st);
  o.out = slurp(out);
  o.err = slurp(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return o;
}

inline outcome tilven(const std::filesystem::path& dir, std::vector<std::string> args, limits lim = {}) {
  args.insert(args.begin(), TILVEN_EXE);
  return run(dir, args, lim);
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

}  // namespace runtest

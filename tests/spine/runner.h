// Helpers for tests that run the built game as a process, in a folder of
// their own, and read what it left behind.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testrun {

struct result {
  int status = -1;     // exit status, or -1 when the program did not exit
  std::string output;  // standard output, byte for byte
};

inline std::string readfile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writefile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A fresh empty folder under the system's temporary folder.
inline std::filesystem::path freshdir(const std::string& name) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tilven-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs the game in dir with args, standard output captured.
inline result runtilven(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::string cmd = "cd '" + dir.string() + "' && '" TILVEN_EXE "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>/dev/null";
  result r;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  return r;
}

// The quoted strings of the transcript's text lines, in order.
inline std::vector<std::string> texts(const std::string& transcript) {
  std::vector<std::string> out;
  std::istringstream in(transcript);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find(" text ");
    if (at == std::string::npos) continue;
    size_t q = line.find('"', at);
    if (q == std::string::npos || line.size() < q + 2) continue;
    out.push_back(line.substr(q + 1, line.size() - q - 2));
  }
  return out;
}

}  // namespace testrun

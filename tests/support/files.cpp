/*
 * Moves whole files between disk and memory, takes text apart, and gives a test a folder that
 * vanishes with it. Both reads go through one binary reader that yields nothing for a file it
 * can't open, so a caller can't tell that from an empty file; the writes report failure in their
 * result. The folder classes build on each other: scratch makes and removes the folder, and
 * workfolder also steps into it and back out.
 */
#include "support/files.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace support {

std::string readfile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<unsigned char> readbytes(const fs::path& path) {
  std::string s = readfile(path);
  return std::vector<unsigned char>(s.begin(), s.end());
}

bool writefile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Closing flushes what is still buffered, so a write that fails only then shows in the result
  // too.
  out.close();
  return static_cast<bool>(out);
}

bool writefile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  bool inword = false, quoted = false;
  for (char c : text) {
    if (c == '\'') {
      quoted = !quoted;
      // A quote alone starts a word, so '' gives an empty word rather than nothing.
      inword = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
      if (inword) out.push_back(word);
      word.clear();
      inword = false;
    } else {
      word += c;
      inword = true;
    }
  }
  if (inword) out.push_back(word);
  return out;
}

int count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}

bool installed(const std::string& program) {
  return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

scratch::scratch(const std::string& name) {
  static int made = 0;
  dir_ = fs::temp_directory_path() /
         ("tilven-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(made++));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

scratch::~scratch() {
  // A destructor must not throw, so a failed removal is ignored.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

void scratch::addpicture(const std::string& name) const {
  fs::copy_file(fs::path(TILVEN_IMAGES_DIR) / name, dir_ / name, fs::copy_options::overwrite_existing);
}

workfolder::workfolder(const std::string& name) : scratch(name), home_(fs::current_path()) {
  fs::current_path(path());
}

// Runs before the base destructor, so the process steps out of the folder before it is removed.
workfolder::~workfolder() {
  std::error_code ignored;
  fs::current_path(home_, ignored);
}

}  // namespace support

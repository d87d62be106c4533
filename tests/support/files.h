// Files for tests: read and write them whole, split text into lines, and a
// scratch folder that goes away with the test.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace support {

namespace fs = std::filesystem;

// The whole file, byte for byte; empty when it cannot be read. writefile
// is false when the file could not be written whole.
std::string readfile(const fs::path& path);
std::vector<unsigned char> readbytes(const fs::path& path);
bool writefile(const fs::path& path, const std::string& bytes);
bool writefile(const fs::path& path, const std::vector<unsigned char>& bytes);

// The lines of text, without their line feeds.
std::vector<std::string> lines(const std::string& text);
// The words of a command line: split at blanks, but not inside single
// quotes, which are dropped ('my file.png' is one word).
std::vector<std::string> words(const std::string& text);
// How often needle stands in text.
int count(const std::string& text, const std::string& needle);

// True when a program of that name is on the PATH.
bool installed(const std::string& program);

// A fresh empty folder under the system's temporary folder, named for this
// process and a count (two builds' tests may run side by side), removed
// again when the object goes.
class scratch {
 public:
  explicit scratch(const std::string& name = "test");
  ~scratch();
  scratch(const scratch&) = delete;
  scratch& operator=(const scratch&) = delete;
  const fs::path& path() const { return dir_; }
  operator const fs::path&() const { return dir_; }
  fs::path operator/(const fs::path& file) const { return dir_ / file; }
  std::string string() const { return dir_.string(); }
  // A copy of a picture that ships with the game, under its own name.
  void addpicture(const std::string& name) const;

 private:
  fs::path dir_;
};

// A scratch folder that is the current folder while the object lives, as
// the game's own folder would be.
class workfolder : public scratch {
 public:
  explicit workfolder(const std::string& name = "work");
  ~workfolder();

 private:
  fs::path home_;
};

}  // namespace support

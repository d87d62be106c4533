// Files the program reads and writes, opened so that neither a special file
// nor a failing disk can hang the program or ruin what was there before.
#pragma once
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace pc {

// Opens an input for reading ("rb") only when it is a regular file. The open
// itself never blocks, so a FIFO or a device named like a picture is refused
// at once instead of hanging the program. nullptr otherwise, with errno set
// (EISDIR for a folder, EINVAL for any other kind of file).
std::FILE* openregular(const char* path);
// The same, but a pipe or a device is taken too (a script may come from
// another program); only a folder is refused.
std::FILE* openreadable(const char* path);

// Opens an output in place ("wb"), emptying a file that exists. A pipe
// without a reader fails at once (ENXIO) rather than waiting for one. For
// what is written as it goes, such as a transcript that others may follow.
std::FILE* openinplace(const std::string& path);

// What went wrong with a file: "PATH: cause".
std::string fileerror(const std::string& path, int error);

// True when both paths exist and name the same file (device and inode).
bool samefile(const std::string& a, const std::string& b);

// A name beside target for a temporary file or folder that becomes it when
// complete: .NAME.tmpPID-N, not taken by any other run at the same time.
std::string temporaryname(const std::string& target);
// The temporaries of target that a run killed outright left behind (their
// process is gone), to be removed.
std::vector<std::string> leftovertemporaries(const std::string& target);

// An output that appears whole or not at all. A regular file (or a name not
// yet taken) is written to a temporary file in the same folder, which
// replaces the target only when everything was written; a failure leaves an
// existing target as it was. The temporary file has no name while it is
// written where the file system allows it, so that a program killed
// outright leaves nothing; elsewhere leftovers of a killed run are removed
// by the next output to the same target. A device or pipe (/dev/stdout, say) cannot be
// replaced and is written directly.
class Output {
 public:
  Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { abandon(); }

  // Opens for writing ("wb"); false with error() set.
  bool open(const std::string& path);
  std::FILE* file() const { return file_; }
  // A write that the caller saw fail: its cause (errno) is the one told,
  // and the output can no longer be completed.
  void writefailed(int error) {
    if (writeerror_ == 0) writeerror_ = error != 0 ? error : EIO;
  }
  // Completes the output: true when every byte reached it.
  bool commit();
  // Gives up: the temporary file goes, the target stays as it was.
  void abandon();
  const std::string& error() const { return error_; }

 private:
  bool fail(int error);
  bool nametemporary();
  std::string path_, target_, temp_, error_;
  std::FILE* file_ = nullptr;
  bool unnamed_ = false;  // the temporary file has no name (O_TMPFILE)
  int writeerror_ = 0;
};

// A whole file of bytes through an Output; false with "PATH: cause".
bool writewholefile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace pc

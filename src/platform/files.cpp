// Opening inputs and outputs safely: an input must be a regular file and is
// opened without blocking; an output goes to a temporary file that replaces
// its target only when it is complete.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

// Back to ordinary blocking writes and reads once the open has not blocked.
void makeblocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

std::string folderof(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameof(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace {

std::FILE* openinput(const char* path, bool regularonly) {
  if (path == nullptr) {
    errno = ENOENT;
    return nullptr;
  }
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  int error = ::fstat(fd, &st) != 0                    ? errno
              : S_ISDIR(st.st_mode)                    ? EISDIR
              : regularonly && !S_ISREG(st.st_mode)    ? EINVAL
                                                       : 0;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return nullptr;
  }
  makeblocking(fd);
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

}  // namespace

std::FILE* openregular(const char* path) { return openinput(path, true); }
std::FILE* openreadable(const char* path) { return openinput(path, false); }

std::FILE* openinplace(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  makeblocking(fd);
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) ::close(fd);
  return f;
}

std::string fileerror(const std::string& path, int error) {
  if (error == EINVAL) return path + ": not a regular file";
  return path + ": " + std::strerror(error != 0 ? error : EIO);
}

bool samefile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string temporaryname(const std::string& target) {
  static unsigned serial = 0;
  return folderof(target) + "/." + nameof(target) + ".tmp" + std::to_string(::getpid()) + "-" +
         std::to_string(serial++);
}

std::vector<std::string> leftovertemporaries(const std::string& target) {
  const std::string folder = folderof(target), prefix = "." + nameof(target) + ".tmp";
  std::vector<std::string> found;
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return found;
  while (const struct dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
    // Exactly what temporaryname makes: digits, a dash, digits, nothing more.
    const char* pid = name + prefix.size();
    const char* dash = pid + std::strspn(pid, "0123456789");
    const char* serial = dash + 1;
    if (dash == pid || dash - pid > 9 || *dash != '-' || *serial == '\0' ||
        serial[std::strspn(serial, "0123456789")] != '\0')
      continue;
    const long owner = std::strtol(pid, nullptr, 10);
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH) found.push_back(folder + "/" + name);
  }
  ::closedir(d);
  return found;
}

bool Output::fail(int error) {
  error_ = fileerror(path_, error);
  abandon();
  return false;
}

bool Output::open(const std::string& path) {
  abandon();
  writeerror_ = 0;
  unnamed_ = false;
  path_ = path;
  error_.clear();
  // A link is followed, so that the file it names is the one replaced.
  std::string target = path;
  char resolved[PATH_MAX];
  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && ::realpath(path.c_str(), resolved) != nullptr) target = resolved;

  if (exists && !S_ISREG(st.st_mode)) {
    // A device or pipe cannot be replaced: written in place.
    file_ = openinplace(target);
    return file_ != nullptr || fail(errno);
  }
  // The temporary file sits beside the target, so the rename stays on one
  // file system and is all or nothing. Where the file system allows, it has
  // no name until it is complete, so that even a run killed outright leaves
  // nothing behind; elsewhere it is named, and the next output to the same
  // target clears what such a run left.
  for (const std::string& leftover : leftovertemporaries(target)) ::unlink(leftover.c_str());
  int fd = ::open(folderof(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  unnamed_ = fd >= 0;
  for (int attempt = 0; fd < 0 && attempt < 100; attempt++) {
    temp_ = temporaryname(target);
    fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    int error = errno;
    temp_.clear();
    return fail(error);
  }
  if (exists) ::fchmod(fd, st.st_mode & 07777);  // the new file keeps the old one's rights
  target_ = target;
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    int error = errno;
    ::close(fd);
    return fail(error);
  }
  return true;
}

// An unnamed temporary file gets its name just before it replaces the
// target: a link through /proc, since the file has no other name yet (or,
// without /proc, from the descriptor itself, which needs more rights).
bool Output::nametemporary() {
  const int fd = ::fileno(file_);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; attempt++) {
    temp_ = temporaryname(target_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, temp_.c_str(), AT_EMPTY_PATH) == 0))
      return true;
    if (errno != EEXIST) break;
  }
  int error = errno;
  temp_.clear();
  errno = error;
  return false;
}

bool Output::commit() {
  if (file_ == nullptr) {
    if (error_.empty()) error_ = fileerror(path_, EBADF);
    return false;
  }
  errno = 0;
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0 && writeerror_ == 0;
  int error = writeerror_ != 0 ? writeerror_ : errno;
  if (ok && unnamed_ && !nametemporary()) {
    ok = false;
    error = errno;
  }
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    error = errno;
  }
  file_ = nullptr;
  if (ok && !temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) return fail(error);
  temp_.clear();
  return true;
}

void Output::abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool writewholefile(const std::string& path, const void* data, size_t size, std::string& error) {
  Output out;
  if (out.open(path)) {
    if (std::fwrite(data, 1, size, out.file()) != size) out.writefailed(errno);
    if (out.commit()) return true;
  }
  error = out.error();
  return false;
}

}  // namespace pc

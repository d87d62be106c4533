// The player's own pictures folder and the folder a run plays from.
#include "host/picturefolders.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace pc {

namespace {

bool isdir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The shipped pictures' file names: what IMAGES and PCX list.
bool ispicture(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".GRF" || ext == ".PCX";
}

// A file copied whole, or false with the cause (a full disk says so, where
// a library's copy may only say that the copy failed).
bool copypicture(const fs::path& from, const fs::path& to, std::error_code& ec) {
  std::FILE* in = openregular(from.c_str());
  std::FILE* out = in != nullptr ? std::fopen(to.c_str(), "wbx") : nullptr;
  char chunk[65536];
  size_t n = 0;
  while (out != nullptr && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    if (std::fwrite(chunk, 1, n, out) != n) break;
  bool ok = out != nullptr && !std::ferror(in) && !std::ferror(out) && n == 0;
  ok = (out == nullptr || std::fclose(out) == 0) && ok;
  int error = errno;
  if (in != nullptr) std::fclose(in);
  if (!ok) ec = std::error_code(error != 0 ? error : EIO, std::generic_category());
  return ok;
}

}  // namespace

std::string ownpicturesfolder(std::string& error) {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (data != nullptr && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      error = "neither XDG_DATA_HOME nor HOME names a folder for your own pictures";
      return "";
    }
    base = fs::path(home) / ".local" / "share";
  }
  return (base / "tilven" / "pictures").string();
}

std::string shippedpicturesfolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = (self.parent_path() / TILVEN_PICTURES_FROM_BIN).lexically_normal();
    if (isdir(beside)) return beside.string();
  }
  for (const char* dir : {TILVEN_PICTURES_INSTALLED, TILVEN_PICTURES_SOURCE})
    if (isdir(dir)) return dir;
  return "";
}

bool prepareownpictures(const std::string& folder, std::string& error) {
  if (isdir(folder)) return true;
  // The folder is made under another name and renamed into place only once
  // every picture is in it, so that it is never there half-made: a full
  // disk leaves no folder, and the next run tries again.
  const fs::path parent = fs::path(folder).parent_path();
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec && !isdir(parent)) {
    // The real cause (a read-only disk, say), not what the next step would find.
    error = "cannot make " + folder + ": " + ec.message();
    return false;
  }
  for (const std::string& leftover : leftovertemporaries(folder)) fs::remove_all(leftover, ec);
  const std::string made = temporaryname(folder);
  ec.clear();
  if (!fs::create_directory(made, ec)) {
    error = "cannot make " + folder + ": " + (ec ? ec.message() : "not a folder");
    return false;
  }
  const std::string shipped = shippedpicturesfolder();
  if (!shipped.empty()) {
    for (const fs::directory_entry& e : fs::directory_iterator(shipped, ec)) {
      if (!e.is_regular_file() || !ispicture(e.path())) continue;
      if (!copypicture(e.path(), fs::path(made) / e.path().filename(), ec)) break;
    }
  }
  bool renamed = false;
  if (!ec) {
    renamed = ::rename(made.c_str(), folder.c_str()) == 0;
    const int cause = errno;
    if (!renamed && !isdir(folder)) ec = std::error_code(cause, std::generic_category());
  }
  // Another run made it meanwhile (theirs stays), or the copy failed: this
  // run's copy goes either way.
  if (!renamed) {
    std::error_code ignored;
    fs::remove_all(made, ignored);
  }
  if (ec) {
    error = "cannot make " + folder + ": " + ec.message();
    return false;
  }
  return true;
}

bool installed() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return !ec && isdir(self.parent_path() / TILVEN_PICTURES_FROM_BIN);
}

bool haspictures(const std::string& folder) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.path().filename().string()[0] != '.' && ispicture(e.path()) && e.is_regular_file(ec)) return true;
  return false;
}

bool enterpicturefolder(const std::string& folder, std::string& error) {
  DIR* d = opendir(folder.c_str());
  if (d == nullptr || chdir(folder.c_str()) != 0) {
    error = "cannot play the pictures in " + folder + ": " + std::strerror(errno);
    if (d != nullptr) closedir(d);
    return false;
  }
  closedir(d);
  return true;
}

}  // namespace pc

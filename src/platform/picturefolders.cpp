// The player's own pictures folder and the folder a run plays from.
#include "platform/private/picturefolders.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace pc {

namespace {

bool isdir(const fs::path& p) {
  std::error_code ec;
  // The error_code overload keeps a missing or unreachable path from throwing; it simply counts as
  // no folder.
  return fs::is_directory(p, ec);
}

// The shipped pictures' file names: what IMAGES and PCX list.
bool ispicture(const fs::path& p) {
  std::string ext = p.extension().string();
  // Upper-casing this copy lets "a.pcx" match as well as "A.PCX"; toupper needs the unsigned char
  // cast because a negative char is outside its range.
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".GRF" || ext == ".PCX";
}

}  // namespace

std::string ownpicturesfolder(std::string& error) {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  // An empty or relative value falls through to HOME, just like an unset one.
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
    // The path is worked out from the executable's own location, so the current folder doesn't
    // matter; ".." parts are folded as text.
    fs::path beside = (self.parent_path() / TILVEN_PICTURES_FROM_BIN).lexically_normal();
    if (isdir(beside)) return beside.string();
  }
  for (const char* dir : {TILVEN_PICTURES_INSTALLED, TILVEN_PICTURES_SOURCE})
    if (isdir(dir)) return dir;
  return "";
}

bool prepareownpictures(const std::string& folder, std::string& error) {
  std::error_code ec;
  if (isdir(folder)) return true;
  // create_directories also returns false when the folder already exists, so a second look accepts
  // one that appeared since the first check.
  if (!fs::create_directories(folder, ec) && !isdir(folder)) {
    error = "cannot make " + folder + ": " + (ec ? ec.message() : "not a folder");
    return false;
  }
  // A new folder starts with the shipped pictures; a file of the same name
  // that got there meanwhile is the player's and stays.
  const std::string shipped = shippedpicturesfolder();
  if (shipped.empty()) return true;
  for (const fs::directory_entry& e : fs::directory_iterator(shipped, ec)) {
    if (!e.is_regular_file() || !ispicture(e.path())) continue;
    // Each copy has its own error, which is dropped: one picture that cannot be copied neither
    // stops the others nor fails the call.
    std::error_code copyerror;
    fs::copy_file(e.path(), fs::path(folder) / e.path().filename(), fs::copy_options::skip_existing, copyerror);
  }
  return true;
}

bool enterpicturefolder(const std::string& folder, std::string& error) {
  // chdir needs only search permission, so opening the folder first proves it can be listed too.
  // The message is built before closedir, which could change errno.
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

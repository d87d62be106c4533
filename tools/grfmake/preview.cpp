// Previews: the finished file drawn by the game's own renderer on the
// screens of a few adapters, saved as screenshots.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/screeninfo.h"
#include "grfmake.h"
#include "pictures/grf.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/screen.h"

namespace grfmake {

namespace {

// Draws the file on each screen and saves the screenshots.
bool drawall(const std::string& grfpath, const std::string& prefix, const std::string& letters,
             std::string& error) {
  std::string dir = ".", name = grfpath;
  size_t slash = grfpath.find_last_of('/');
  if (slash != std::string::npos) dir = grfpath.substr(0, slash), name = grfpath.substr(slash + 1);
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    error = "cannot tell the current directory";
    return false;
  }
  std::string base = prefix.empty() || prefix[0] == '/' ? prefix : std::string(cwd) + "/" + prefix;
  pc::usetestbackend();
  pc::setadapter("vga");
  for (char letter : letters) {
    char prog[] = "grfmake";
    char arg[2] = {letter, 0};
    char* argv[] = {prog, arg, nullptr};
    videosetup(2, argv);
    if (chdir(dir.c_str()) != 0) {
      error = "cannot enter " + dir;
      return false;
    }
    // drawgrf ends the program if the file fails its tests: the checks
    // bind it to the name it is opened by, which is its own base name here.
    drawgrf(name.c_str(), name.c_str(), static_cast<int16_t>(screeninfo.backcolour),
            static_cast<int16_t>(screeninfo.maxcolour), static_cast<int16_t>(screeninfo.xscale),
            static_cast<uint8_t>(screeninfo.yscale), screeninfo.colourclass);
    if (chdir(cwd) != 0) {
      error = "cannot go back to " + std::string(cwd);
      return false;
    }
    std::string out = base + "-" + letter + ".png", why;
    if (!pc::writescreenshot(out, &why)) {
      error = "cannot write " + why;
      return false;
    }
    closegraph();
  }
  return true;
}

}  // namespace

bool preview(const std::string& grfpath, const std::string& prefix, const std::string& letters,
             std::string& error) {
  std::FILE* f = pc::openregular(grfpath.c_str());
  if (f == nullptr) {
    error = "cannot open " + pc::fileerror(grfpath, errno);
    return false;
  }
  std::fclose(f);
  // The game's renderer ends the program when a file fails its tests, with
  // the game's message on standard output: it draws in a child process, so
  // that only the child ends and the tool can say what happened.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start the preview: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1);
    std::string why;
    if (drawall(grfpath, prefix, letters, why)) _exit(0);
    std::fprintf(stderr, "grfmake: %s\n", why.c_str());
    std::fflush(stderr);
    _exit(2);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
    error.clear();  // the child has said why
    return false;
  }
  error = grfpath + ": not a GRF picture the game can draw under this name (it fails the format's tests)";
  return false;
}

}  // namespace grfmake

// The window is a module of its own (tilven-window.so, the folder that
// TILVEN_WINDOW names, linked with SDL), loaded only when a window is
// wanted: a headless run and the tools never load a window system's
// libraries. The module uses the platform of this program, which exports it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "host/window.h"

namespace pc {

namespace {

// Beside the program (a build folder), then where an install puts it
// relative to the program (wherever the install was moved), then where it
// was installed.
std::vector<std::string> modulepaths() {
  std::vector<std::string> paths;
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string dir(exe, static_cast<size_t>(n));
    dir.resize(dir.rfind('/') + 1);
    paths.push_back(dir + "tilven-window.so");
    paths.push_back(dir + TILVEN_WINDOW_FROM_BIN "/tilven-window.so");
  }
  paths.push_back(TILVEN_WINDOW_INSTALLED "/tilven-window.so");
  return paths;
}

}  // namespace

void usewindow(const std::vector<ScriptLine>& script) {
  std::string error;
  for (const std::string& path : modulepaths()) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      error = ::dlerror();
      break;
    }
    using entry = void (*)(const std::vector<ScriptLine>&);
    auto use = reinterpret_cast<entry>(::dlsym(module, "tilven_usewindow"));
    if (use) return use(script);
    error = path + " is not the window of this program";
    break;
  }
  if (error.empty()) error = "tilven-window.so is not installed";
  std::fprintf(stderr, "tilven: cannot open a window: %s; try --headless\n", error.c_str());
  terminate(1);
}

}  // namespace pc

// The run's screenshots: the visible page as an 8-bit PNG.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <string>

namespace pc {
// The last visible page (the screen keeps it after closegraph, so the run's
// final screenshot still has something to show). Nothing before the first
// initgraph. On failure false, with "PATH: cause" in *error when error is
// given.
bool writescreenshot(const std::string& path, std::string* error = nullptr);
}  // namespace pc

// Writing 8-bit PNG files, whole or not at all (see files.h).
#pragma once
#include "host/host.h"
#include <cstdint>
#include <string>
#include <vector>

namespace pc {
// pixels: width * height colour numbers, each < palette.size() (at most 256).
// On failure false, with "PATH: cause" in *error when error is given.
bool writeindexedpng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const std::vector<uint32_t>& palette, std::string* error = nullptr);
// pixels: width * height grey levels; dpi, when not 0, is stored as the
// resolution.
bool writegraypng(const std::string& path, int width, int height, const uint8_t* pixels, int dpi,
                  std::string* error = nullptr);
}  // namespace pc

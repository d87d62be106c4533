// Writing an 8-bit indexed-colour PNG file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {
// pixels: width * height colour numbers, each < palette.size() (at most 256).
bool writeindexedpng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const std::vector<uint32_t>& palette);
}  // namespace pc

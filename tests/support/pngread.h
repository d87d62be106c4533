// Reading the PNG files the game and the tools write.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace support {

// The pixels of a PNG as RGB, three bytes each, rows top down; empty when it
// cannot be read.
std::vector<uint8_t> pngrgb(const std::filesystem::path& path, int* width = nullptr,
                            int* height = nullptr);
// The same pixels as 0xRRGGBB, one word each.
std::vector<uint32_t> pngpixels(const std::filesystem::path& path, int* width = nullptr,
                                int* height = nullptr);
// Width and height from the header of PNG bytes; false when they are no PNG.
bool pngsize(const std::string& png, uint32_t& width, uint32_t& height);

}  // namespace support

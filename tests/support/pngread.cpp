/*
 * Decodes PNG files into pixels through libpng's simplified API, and reads a PNG's size straight
 * from its header bytes without decoding. The packed-pixel reader builds on the byte reader, so a
 * failed read gives an empty vector there too and leaves the caller's width and height untouched.
 */
#include "support/pngread.h"

#include <png.h>

namespace support {

std::vector<uint8_t> pngrgb(const std::filesystem::path& path, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) return {};
  if (width) *width = static_cast<int>(image.width);
  if (height) *height = static_cast<int>(image.height);
  return out;
}

std::vector<uint32_t> pngpixels(const std::filesystem::path& path, int* width, int* height) {
  std::vector<uint8_t> rgb = pngrgb(path, width, height);
  std::vector<uint32_t> out(rgb.size() / 3);
  for (size_t i = 0; i < out.size(); i++)
    out[i] = static_cast<uint32_t>(rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
  return out;
}

bool pngsize(const std::string& png, uint32_t& width, uint32_t& height) {
  // The fixed layout needs 24 bytes: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // width at 16 and height at 20.
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return false;
  auto word = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(png[at + 3]));
  };
  width = word(16);
  height = word(20);
  return true;
}

}  // namespace support

/*
 * Writes colour numbers and their palette through libpng, one byte per pixel, in the order the
 * format needs: header, palette, rows, end. Each failure after the file is opened closes it and
 * returns false, leaving whatever was written on disk.
 */
#include "platform/png.h"

#include <png.h>

#include <cstdio>

namespace pc {

bool writeindexedpng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const std::vector<uint32_t>& palette) {
  if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  // libpng reports errors by jumping back here, so this must be set before the calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color entries[256];
  for (size_t i = 0; i < palette.size(); ++i) {
    // The byte casts drop the higher bits: 0x123456 gives 0x12, 0x34, 0x56.
    entries[i].red = static_cast<png_byte>(palette[i] >> 16);
    entries[i].green = static_cast<png_byte>(palette[i] >> 8);
    entries[i].blue = static_cast<png_byte>(palette[i]);
  }
  png_set_PLTE(png, info, entries, static_cast<int>(palette.size()));
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
  return std::fclose(f) == 0;
}

}  // namespace pc

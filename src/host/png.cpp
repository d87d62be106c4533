#include "host/png.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "platform/files.h"

namespace pc {

namespace {

struct pngformat {
  int colourtype;
  const std::vector<uint32_t>* palette;  // for PNG_COLOR_TYPE_PALETTE
  int dpi;
};

// libpng's own handlers print a line of their own ("libpng error: Write
// Error") before the program's one line; these say nothing, and the error
// jumps back to encode.
[[noreturn]] void onpngerror(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onpngwarning(png_structp, png_const_charp) {}

// libpng reports trouble by jumping here; the rows written so far stay in
// the temporary file, which the Output then throws away.
bool encode(std::FILE* f, int width, int height, const uint8_t* pixels, const pngformat& format) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onpngerror, onpngwarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, format.colourtype, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (format.palette != nullptr) {
    png_color entries[256];
    const std::vector<uint32_t>& palette = *format.palette;
    for (size_t i = 0; i < palette.size(); ++i) {
      entries[i].red = static_cast<png_byte>(palette[i] >> 16);
      entries[i].green = static_cast<png_byte>(palette[i] >> 8);
      entries[i].blue = static_cast<png_byte>(palette[i]);
    }
    png_set_PLTE(png, info, entries, static_cast<int>(palette.size()));
  }
  if (format.dpi > 0) {
    auto perm = static_cast<png_uint_32>(std::lround(format.dpi / 0.0254));
    png_set_pHYs(png, info, perm, perm, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writepng(const std::string& path, int width, int height, const uint8_t* pixels,
              const pngformat& format, std::string* error) {
  Output out;
  std::string why;
  if (!out.open(path)) {
    why = out.error();
  } else if (!encode(out.file(), width, height, pixels, format)) {
    // A write that failed left its cause in errno; anything else is libpng's.
    int cause = std::ferror(out.file()) != 0 && errno != 0 ? errno : ENOMEM;
    out.abandon();
    why = fileerror(path, cause);
  } else if (!out.commit()) {
    why = out.error();
  }
  if (why.empty()) return true;
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

bool writeindexedpng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const std::vector<uint32_t>& palette, std::string* error) {
  if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256) {
    if (error != nullptr) *error = fileerror(path, EINVAL);
    return false;
  }
  return writepng(path, width, height, pixels, {PNG_COLOR_TYPE_PALETTE, &palette, 0}, error);
}

bool writegraypng(const std::string& path, int width, int height, const uint8_t* pixels, int dpi,
                  std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error != nullptr) *error = fileerror(path, EINVAL);
    return false;
  }
  return writepng(path, width, height, pixels, {PNG_COLOR_TYPE_GRAY, nullptr, dpi}, error);
}

}  // namespace pc

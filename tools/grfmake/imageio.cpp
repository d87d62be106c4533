// Reading the pictures grfmake starts from: PNG through libpng, PNM of
// every kind (P1 to P6, up to sixteen bits) itself, and anything else that
// SDL2_image reads (JPEG, GIF, BMP, TGA, WebP, TIFF, SVG...), opened only
// for such a picture.
#include <png.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "grfmake.h"
#include "imagesize.h"
#include "sdlimage.h"
#include "platform/files.h"

namespace grfmake {

namespace {

// Checked before anything the size of the picture is allocated.
bool sizeallowed(long width, long height, std::string& error) {
  if (width <= maxpictureside && height <= maxpictureside && width * height <= maxpicturepixels) return true;
  error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels; grfmake reads pictures of up to " + std::to_string(maxpictureside) + " pixels a side and " +
          std::to_string(maxpicturepixels / 1000000) + " million in all";
  return false;
}

float linear(int value) {
  float v = value / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

bool loadpng(const std::string& path, rgbimage& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return false;
  }
  if (!sizeallowed(image.width, image.height, error)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;  // transparency composed onto white below
  png_color white = {255, 255, 255};
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, &white, buffer.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(buffer.size());
  for (size_t i = 0; i < buffer.size(); i++) out.pixels[i] = linear(buffer[i]);
  return true;
}

// The first character after the spaces and comments at f.
int pnmnext(FILE* f) {
  int c = std::fgetc(f);
  while (c == '#' || std::isspace(c)) {
    if (c == '#')
      while (c != '\n' && c != EOF) c = std::fgetc(f);
    c = std::fgetc(f);
  }
  return c;
}

int pnmnumber(FILE* f) {
  int c = pnmnext(f);
  int n = 0;
  bool any = false;
  while (c >= '0' && c <= '9') {
    n = n * 10 + (c - '0');
    if (n > 100000) return -1;
    any = true;
    c = std::fgetc(f);
  }
  return any ? n : -1;
}

// One sample of a plain PBM: a digit, with or without space around it.
int pbmbit(FILE* f) {
  int c = pnmnext(f);
  return c == '0' || c == '1' ? c - '0' : -1;
}

// PNM: P1 to P3 in text, P4 to P6 in binary; bitmaps (P1, P4) with 1 for
// black, greys (P2, P5) and colour (P3, P6) up to a maximum of 65535.
bool loadpnm(FILE* f, rgbimage& out, std::string& error) {
  int kind = std::fgetc(f);
  kind = std::fgetc(f) - '0';
  if (kind < 1 || kind > 6) {
    error = "not a PNM picture";
    return false;
  }
  const bool bitmap = kind == 1 || kind == 4, text = kind <= 3;
  int w = pnmnumber(f), h = pnmnumber(f), maxval = bitmap ? 1 : pnmnumber(f);
  if (w <= 0 || h <= 0 || maxval <= 0 || maxval > 65535) {
    error = "unsupported PNM header";
    return false;
  }
  if (!sizeallowed(w, h, error)) return false;
  const int channels = kind == 3 || kind == 6 ? 3 : 1, bytes = maxval > 255 ? 2 : 1;
  const size_t samples = static_cast<size_t>(w) * h * channels;
  // At least a character a sample in text; whole bytes a row of a bitmap.
  const size_t least = text ? samples : bitmap ? static_cast<size_t>((w + 7) / 8) * h : samples * bytes;
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) < least) {
    error = "PNM data ends early";
    return false;
  }
  std::vector<uint8_t> data;
  if (!text) {
    data.resize(least);
    if (std::fread(data.data(), 1, data.size(), f) != data.size()) {
      error = "PNM data ends early";
      return false;
    }
  }
  std::vector<int> values(samples);
  for (size_t i = 0; i < samples; i++) {
    int v;
    if (kind == 1) v = pbmbit(f);
    else if (text) v = pnmnumber(f);
    else if (bitmap) v = data[(i / w) * ((w + 7) / 8) + (i % w) / 8] >> (7 - i % w % 8) & 1;
    else v = bytes == 2 ? data[i * 2] << 8 | data[i * 2 + 1] : data[i];
    if (v < 0 || v > maxval) {
      error = v < 0 ? "PNM data ends early" : "a PNM sample is over its maximum";
      return false;
    }
    values[i] = bitmap ? 1 - v : v;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < static_cast<size_t>(w) * h; i++)
    for (int c = 0; c < 3; c++) {
      int v = values[i * channels + (channels == 3 ? c : 0)];
      out.pixels[i * 3 + c] = linear(static_cast<int>((static_cast<long>(v) * 255 + maxval / 2) / maxval));
    }
  return true;
}

// Every other picture (JPEG, GIF, BMP, TGA, WebP, TIFF, SVG...) through
// SDL2_image; transparent parts are laid on white.
bool loadother(const std::string& path, rgbimage& out, std::string& error) {
  const sdlimage* sdl = opensdlimage(error);
  if (sdl == nullptr) return false;
  SDL_Surface* picture = sdl->load(path.c_str());
  if (picture == nullptr) {
    error = sdl->geterror();
    return false;
  }
  if (!sizeallowed(picture->w, picture->h, error)) {
    sdl->freesurface(picture);
    return false;
  }
  SDL_Surface* rgba = sdl->convert(picture, SDL_PIXELFORMAT_RGBA32, 0);
  sdl->freesurface(picture);
  if (rgba == nullptr) {
    error = sdl->geterror();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 3);
  sdl->lock(rgba);
  for (int y = 0; y < rgba->h; y++) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; x++) {
      const uint8_t* p = row + x * 4;
      for (int c = 0; c < 3; c++)
        out.pixels[(static_cast<size_t>(y) * rgba->w + x) * 3 + c] = linear((p[c] * p[3] + 255 * (255 - p[3]) + 127) / 255);
    }
  }
  sdl->unlock(rgba);
  sdl->freesurface(rgba);
  return true;
}

}  // namespace

bool loadimage(const std::string& path, rgbimage& out, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(pc::openregular(path.c_str()), std::fclose);
  if (!f) {
    error = "cannot open " + pc::fileerror(path, errno);
    return false;
  }
  long width = 0, height = 0;
  if (!declaredsize(f.get(), path, width, height, error) || !sizeallowed(width, height, error)) {
    error = path + ": " + error;
    return false;
  }
  const ownkind own = ownkindof(f.get());
  if (own == ownkind::png) {
    f.reset();
    if (!loadpng(path, out, error)) {
      error = path + ": " + error;
      return false;
    }
    return true;
  }
  if (own == ownkind::pnm) {
    if (!loadpnm(f.get(), out, error)) {
      error = path + ": " + error;
      return false;
    }
    return true;
  }
  f.reset();
  std::string why;
  if (loadother(path, out, why)) return true;
  error = path + ": not a picture grfmake can read (" + why + ")";
  return false;
}

}  // namespace grfmake

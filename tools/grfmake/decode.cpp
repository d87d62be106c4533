// Decoding the pictures grfmake starts from: PNG through libpng, PNM of
// every kind (P1 to P6, up to sixteen bits) itself, and anything else that
// SDL2_image reads (JPEG, GIF, BMP, TGA, WebP, TIFF, SVG...), opened only
// for such a picture; each from the descriptor its header was checked on,
// in a child process held to what that size needs.
#include "decode.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "convert/convert.h"
#include "sdlimage.h"

// AddressSanitizer reserves terabytes of address space for its shadow: a
// sanitized build cannot hold the child's address space down, only its time.
#if defined(__SANITIZE_ADDRESS__)
#define GRFMAKE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRFMAKE_SANITIZED 1
#endif
#endif

namespace grfmake {

// --- reducer

std::vector<reducer::share> reducer::shares(int from, int to) {
  // Source pixel i covers [i, i + 1); output pixel o covers [o * s, (o + 1) * s)
  // with s >= 1, so a source pixel falls in one output pixel or two.
  const double s = static_cast<double>(from) / to;
  std::vector<share> out(static_cast<size_t>(from));
  for (int i = 0; i < from; i++) {
    const int o = std::min(static_cast<int>(i / s), to - 1);
    const double firstpart = std::min(i + 1.0, (o + 1) * s) - i;
    share& sh = out[static_cast<size_t>(i)];
    sh.first = o;
    sh.second = firstpart < 1.0 && o + 1 < to ? o + 1 : -1;
    sh.weight = static_cast<float>(sh.second < 0 ? 1.0 : firstpart);
  }
  return out;
}

void reducer::start(int width, int height) {
  width_ = width;
  height_ = height;
  rows_ = 0;
  for (int v = 0; v < 256; v++) linear_[v] = convert::linearlight(v);
  reduce_ = width > widest || height > tallest;
  out_ = rgbimage{};
  out_.width = std::min(width, widest);
  out_.height = std::min(height, tallest);
  out_.pixels.assign(static_cast<size_t>(out_.width) * out_.height * 3, 0.0f);
  if (reduce_) {
    columns_ = shares(width, out_.width);
    rowshares_ = shares(height, out_.height);
  }
}

void reducer::row(const uint8_t* rgb) {
  if (rows_ >= height_) return;
  const int y = rows_++;
  if (!reduce_) {
    float* q = &out_.pixels[static_cast<size_t>(y) * width_ * 3];
    for (int i = 0; i < width_ * 3; i++) q[i] = linear_[rgb[i]];
    return;
  }
  const share& r = rowshares_[static_cast<size_t>(y)];
  const int outrows[2] = {r.first, r.second};
  const float rowweights[2] = {r.weight, 1.0f - r.weight};
  for (int k = 0; k < 2 && outrows[k] >= 0; k++) {
    float* line = &out_.pixels[static_cast<size_t>(outrows[k]) * out_.width * 3];
    for (int x = 0; x < width_; x++) {
      const share& c = columns_[static_cast<size_t>(x)];
      const float v[3] = {linear_[rgb[x * 3]], linear_[rgb[x * 3 + 1]], linear_[rgb[x * 3 + 2]]};
      const float w0 = rowweights[k] * c.weight;
      float* p = line + c.first * 3;
      for (int ch = 0; ch < 3; ch++) p[ch] += w0 * v[ch];
      if (c.second >= 0) {
        const float w1 = rowweights[k] * (1.0f - c.weight);
        float* q = line + c.second * 3;
        for (int ch = 0; ch < 3; ch++) q[ch] += w1 * v[ch];
      }
    }
  }
}

rgbimage reducer::finish() {
  if (reduce_) {
    // Every output pixel gathered exactly its own area of the source.
    const float area = static_cast<float>((static_cast<double>(width_) / out_.width) *
                                          (static_cast<double>(height_) / out_.height));
    for (float& v : out_.pixels) v /= area;
  }
  columns_.clear();
  rowshares_.clear();
  return std::move(out_);
}

// --- decoders, in this process

bool decodedfits(long width, long height, const declared& d, std::string& error) {
  const long slack = d.svg ? 1 : 0;
  if (width <= 0 || height <= 0) {
    error = "it decodes as an empty picture";
    return false;
  }
  if (width <= d.width + slack && height <= d.height + slack) return true;
  error = "it decodes as " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels, not the " + std::to_string(d.width) + " x " + std::to_string(d.height) + " its header declares";
  return false;
}

namespace {

bool decodepng(std::FILE* f, const declared& d, reducer& sink, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&image, f)) {
    error = image.message;
    return false;
  }
  if (!decodedfits(image.width, image.height, d, error)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;  // transparency composed onto white
  png_color white = {255, 255, 255};
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, &white, buffer.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  sink.start(w, h);
  for (int y = 0; y < h; y++) sink.row(&buffer[static_cast<size_t>(y) * w * 3]);
  return true;
}

// The first character after the spaces and comments at f.
int pnmnext(std::FILE* f) {
  int c = std::fgetc(f);
  while (c == '#' || std::isspace(c)) {
    if (c == '#')
      while (c != '\n' && c != EOF) c = std::fgetc(f);
    c = std::fgetc(f);
  }
  return c;
}

int pnmnumber(std::FILE* f) {
  int c = pnmnext(f);
  int n = 0;
  bool any = false;
  while (c >= '0' && c <= '9') {
    n = n * 10 + (c - '0');
    if (n > 100000) return -1;
    any = true;
    c = std::fgetc(f);
  }
  // A comment may follow a number at once; the header's reader reads it so.
  if (c == '#') std::ungetc(c, f);
  return any ? n : -1;
}

// One sample of a plain PBM: a digit, with or without space around it.
int pbmbit(std::FILE* f) {
  int c = pnmnext(f);
  return c == '0' || c == '1' ? c - '0' : -1;
}

// PNM: P1 to P3 in text, P4 to P6 in binary; bitmaps (P1, P4) with 1 for
// black, greys (P2, P5) and colour (P3, P6) up to a maximum of 65535. Row
// by row.
bool decodepnm(std::FILE* f, const declared& d, reducer& sink, std::string& error) {
  std::fgetc(f);
  const int kind = std::fgetc(f) - '0';
  if (kind < 1 || kind > 6) {
    error = "not a PNM picture";
    return false;
  }
  const bool bitmap = kind == 1 || kind == 4, text = kind <= 3;
  const int w = pnmnumber(f), h = pnmnumber(f), maxval = bitmap ? 1 : pnmnumber(f);
  if (w <= 0 || h <= 0 || maxval <= 0 || maxval > 65535) {
    error = "unsupported PNM header";
    return false;
  }
  if (!decodedfits(w, h, d, error)) return false;
  const int channels = kind == 3 || kind == 6 ? 3 : 1, bytes = maxval > 255 ? 2 : 1;
  const size_t samples = static_cast<size_t>(w) * channels;
  // At least a character a sample in text; whole bytes a row of a bitmap.
  const size_t rowbytes = text ? samples : bitmap ? static_cast<size_t>((w + 7) / 8) : samples * bytes;
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<size_t>(st.st_size) < rowbytes * static_cast<size_t>(h)) {
    error = "PNM data ends early";
    return false;
  }
  std::vector<uint8_t> data(text ? 0 : rowbytes), rgb(static_cast<size_t>(w) * 3);
  sink.start(w, h);
  for (int y = 0; y < h; y++) {
    if (!text && std::fread(data.data(), 1, data.size(), f) != data.size()) {
      error = "PNM data ends early";
      return false;
    }
    for (int x = 0; x < w; x++) {
      int value[3];
      for (int c = 0; c < channels; c++) {
        const size_t i = static_cast<size_t>(x) * channels + c;
        int v;
        if (kind == 1) v = pbmbit(f);
        else if (text) v = pnmnumber(f);
        else if (bitmap) v = data[static_cast<size_t>(x) / 8] >> (7 - x % 8) & 1;
        else v = bytes == 2 ? data[i * 2] << 8 | data[i * 2 + 1] : data[i];
        if (v < 0 || v > maxval) {
          error = v < 0 ? "PNM data ends early" : "a PNM sample is over its maximum";
          return false;
        }
        value[c] = bitmap ? 1 - v : v;
      }
      for (int c = 0; c < 3; c++)
        rgb[static_cast<size_t>(x) * 3 + c] =
            static_cast<uint8_t>((static_cast<long>(value[channels == 3 ? c : 0]) * 255 + maxval / 2) / maxval);
    }
    sink.row(rgb.data());
  }
  return true;
}

// Every other picture through SDL2_image, as IMG_Load would read it from
// its name (a TGA known by its extension); an SVG drawn at the size its
// header was checked at, whatever its parser finds. Transparent parts are
// laid on white.
bool decodeother(std::FILE* f, const declared& d, reducer& sink, std::string& error) {
  const sdlimage* sdl = opensdlimage(error);
  if (sdl == nullptr) return false;
  SDL_RWops* rw = sdl->fromfile(f, SDL_FALSE);
  if (rw == nullptr) {
    error = sdl->geterror();
    return false;
  }
  SDL_Surface* picture = d.svg && sdl->loadsizedsvg != nullptr
                             ? sdl->loadsizedsvg(rw, static_cast<int>(d.width), static_cast<int>(d.height))
                             : sdl->loadtyped(rw, 0, d.extension.empty() ? nullptr : d.extension.c_str());
  sdl->close(rw);
  if (picture == nullptr) {
    error = sdl->geterror();
    return false;
  }
  if (!decodedfits(picture->w, picture->h, d, error)) {
    sdl->freesurface(picture);
    return false;
  }
  SDL_Surface* rgba = sdl->convert(picture, SDL_PIXELFORMAT_RGBA32, 0);
  sdl->freesurface(picture);
  if (rgba == nullptr) {
    error = sdl->geterror();
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(rgba->w) * 3);
  sink.start(rgba->w, rgba->h);
  sdl->lock(rgba);
  for (int y = 0; y < rgba->h; y++) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; x++) {
      const uint8_t* p = row + x * 4;
      for (int c = 0; c < 3; c++) rgb[static_cast<size_t>(x) * 3 + c] = static_cast<uint8_t>((p[c] * p[3] + 255 * (255 - p[3]) + 127) / 255);
    }
    sink.row(rgb.data());
  }
  sdl->unlock(rgba);
  sdl->freesurface(rgba);
  return true;
}

}  // namespace

bool decodehere(std::FILE* f, const declared& d, reducer& sink, std::string& error) {
  std::rewind(f);
  if (d.own == ownkind::png) return decodepng(f, d, sink, error);
  if (d.own == ownkind::pnm) return decodepnm(f, d, sink, error);
  return decodeother(f, d, sink, error);
}

// --- in a child process

namespace {

// What the child hands back before the pixels (or the reason).
struct report {
  int32_t ok;
  int32_t width, height;  // of the picture handed back
  uint32_t length;        // bytes that follow
};

bool writeall(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t wrote = ::write(fd, p, n);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    p += wrote;
    n -= static_cast<size_t>(wrote);
  }
  return true;
}

bool readall(int fd, void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

void lower(int resource, rlim_t value) {
  rlimit now{};
  if (::getrlimit(resource, &now) != 0) return;
  if (now.rlim_max != RLIM_INFINITY && value > now.rlim_max) value = now.rlim_max;
  now.rlim_cur = value;
  if (now.rlim_max == RLIM_INFINITY || now.rlim_max > value) now.rlim_max = resource == RLIMIT_CPU ? value + 1 : value;
  ::setrlimit(resource, &now);
}

// The address space this process has now: what a decoder starts from.
long addressspace() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  long pages = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages > 0 ? pages * ::sysconf(_SC_PAGESIZE) : 512L << 20;
}

// What a decoder's library printed (libtiff through SDL2_image does):
// its last line, which is the reason when the library gave none itself.
std::string lastline(int fd) {
  std::string text;
  char chunk[4096];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t newline = text.find_last_of('\n');
  text = newline == std::string::npos ? text : text.substr(newline + 1);
  const std::string prefix = "SDL_image: ";
  return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

[[noreturn]] void decodechild(std::FILE* f, const declared& d, int out) {
  // The one line grfmake prints is its own: what a library prints goes
  // aside, and into that line when the library gave no other reason.
  const int messages = ::memfd_create("decoder", MFD_CLOEXEC);
  if (messages >= 0) ::dup2(messages, 2);
  lower(RLIMIT_CORE, 0);
  lower(RLIMIT_CPU, decodeseconds);
#ifndef GRFMAKE_SANITIZED
  lower(RLIMIT_AS, static_cast<rlim_t>(addressspace() + decodeslackbytes +
                                       decodebytesperpixel * std::min(d.width * d.height, 1L << 36)));
#endif
  report r{0, 0, 0, 0};
  std::string error;
  rgbimage picture;
  try {
    reducer sink;
    if (decodehere(f, d, sink, error)) {
      picture = sink.finish();
      r.ok = 1;
    }
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  if (!r.ok && error.empty() && messages >= 0) error = lastline(messages);
  if (!r.ok && error.empty()) error = "the decoder gave no reason";
  if (r.ok) {
    r.width = picture.width;
    r.height = picture.height;
    r.length = static_cast<uint32_t>(picture.pixels.size() * sizeof(float));
    if (writeall(out, &r, sizeof r) && writeall(out, picture.pixels.data(), r.length)) ::_exit(0);
    ::_exit(1);
  }
  r.length = static_cast<uint32_t>(error.size());
  ::_exit(writeall(out, &r, sizeof r) && writeall(out, error.data(), error.size()) ? 0 : 1);
}

}  // namespace

bool decodeapart(std::FILE* f, const declared& d, rgbimage& out, std::string& error) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot start its decoder: ") + std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::string("cannot start its decoder: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    decodechild(f, d, fds[1]);
  }
  ::close(fds[1]);
  report r{};
  bool got = readall(fds[0], &r, sizeof r);
  if (got && r.ok) {
    const size_t pixels = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
    got = r.width > 0 && r.height > 0 && r.width <= reducer::widest && r.height <= reducer::tallest &&
          r.length == pixels * 3 * sizeof(float);
    if (got) {
      out.width = r.width;
      out.height = r.height;
      out.pixels.resize(pixels * 3);
      got = readall(fds[0], out.pixels.data(), r.length);
    }
  } else if (got) {
    error.assign(std::min<size_t>(r.length, 4096), '\0');
    got = readall(fds[0], error.data(), error.size());
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got && WIFEXITED(status) && WEXITSTATUS(status) == 0) return r.ok != 0;
  out = rgbimage{};
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
    error = "decoding it took more than " + std::to_string(decodeseconds) + " s of processor time";
  else if (WIFSIGNALED(status))
    error = std::string("its decoder stopped (") + strsignal(WTERMSIG(status)) + ")";
  else
    error = "its decoder stopped";
  return false;
}

}  // namespace grfmake

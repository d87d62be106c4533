// Decoding a picture whose header was checked (imagesize.h): from the
// descriptor that was checked, never by its name again; in a child process
// held to the memory and processor time that the checked size needs, so
// that a header read wrongly, or a decoder that spends more than the size
// it declares, cannot make a bomb of the picture; and reduced as its rows
// come, so that a large picture never stands whole in floating point.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "grfmake.h"
#include "imagesize.h"

namespace grfmake {

// Rows of 8-bit sRGB (transparency already laid on white) into the
// linear-light picture grfmake converts. A picture of up to widest x
// tallest is kept as it is; a larger one is area-averaged down as its rows
// come, to at most that (twice every size a conversion scales it to, so
// the result differs from scaling the whole picture by a hair at most).
class reducer {
 public:
  static constexpr int widest = 2 * grfwidth;
  static constexpr int tallest = 700;
  void start(int width, int height);
  void row(const uint8_t* rgb);  // width pixels, r g b, top row first
  rgbimage finish();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct share {
    int first, second;  // the output columns (rows) a source one falls in; second -1 for none
    float weight;       // of the first; the second gets the rest
  };
  static std::vector<share> shares(int from, int to);
  int width_ = 0, height_ = 0, rows_ = 0;
  bool reduce_ = false;
  float linear_[256];
  std::vector<share> columns_, rowshares_;
  rgbimage out_;
};

// The largest decoded size a checked one allows (an SVG is drawn at the
// checked size, and its rounding may add a pixel).
bool decodedfits(long width, long height, const declared& d, std::string& error);

// Decodes f, whose header declared d, in this process: its rows go to
// sink. False with a reason. f is read from its start.
bool decodehere(std::FILE* f, const declared& d, reducer& sink, std::string& error);

// The same in a child process held to what the checked size needs (its
// address space and processor time), the picture handed back reduced.
bool decodeapart(std::FILE* f, const declared& d, rgbimage& out, std::string& error);

// What the child may spend: the address space it has at the start, plus
// this much, plus this much a pixel the header declares; and this much
// processor time.
constexpr long decodeslackbytes = 64L << 20;
constexpr long decodebytesperpixel = 16;
constexpr int decodeseconds = 10;

}  // namespace grfmake

// Hand-made GRF files for the renderer's tests, a screen to draw them on,
// and a child process for the files that end the program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/screeninfo.h"
#include "pictures/grf.h"
#include "pictures/grfrules.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "host/options.h"
#include "platform/private/screen.h"
#include "support/backend.h"
#include "support/files.h"
#include "support/palette.h"
#include "support/run.h"

namespace grftest {

// A GRF file described field by field; the defaults make a valid file.
struct grfparts {
  std::string name = "T.GRF";  // the name the checks bind it to
  int16_t firstx = 0, starty = 0, right = 639, bottom = 337;
  std::vector<uint8_t> data;  // the data stream without check bytes
  int datalength = -1;        // -1: data.size()
  int cut = -1;               // keep only this many stream bytes (checks included)
  uint8_t check1 = 239;       // beyond most streams, so no check byte is due
  int16_t guard[4] = {grfrules::guardword1, grfrules::guardword2, grfrules::guardword3, grfrules::guardword4};
  std::string stamp = grfrules::stamp;
  int namecheck[3] = {-1, -1, -1};    // -1: the right value
  int checkbyte[4] = {-1, -1, -1, -1};  // -1: the right value in the stream
  uint8_t palette[16];  // the default EGA palette unless set
  uint8_t background = 0, cgapalette = 1, cgabackground = 0;
  std::vector<std::vector<uint8_t>> fills;  // 7 bytes each (or fewer, for a cut record)

  grfparts() { std::copy(std::begin(support::egadefault), std::end(support::egadefault), palette); }
};

inline void word(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The name checks, worked out here on their own so that a fault in the
// shared rules shows.
inline void expectedchecks(const std::string& name, uint8_t c1, int out[3]) {
  const int m = grfrules::checkmodulus;
  int n0 = name.size() > 0 ? static_cast<unsigned char>(name[0]) : 0;
  int n1 = name.size() > 1 ? static_cast<unsigned char>(name[1]) : 0;
  out[0] = (static_cast<int>(name.size()) + c1) % m;
  out[1] = (n0 + out[0]) % m;
  out[2] = (n1 + out[1]) % m;
}

inline std::string build(const grfparts& s) {
  int checks[3];
  expectedchecks(s.name, s.check1, checks);
  for (int i = 0; i < 3; i++)
    if (s.namecheck[i] >= 0) checks[i] = s.namecheck[i];
  std::string out;
  word(out, s.datalength >= 0 ? s.datalength : static_cast<int>(s.data.size()));
  out += std::string(2, '\0');
  word(out, s.firstx);
  word(out, s.starty);
  word(out, s.guard[0]);
  word(out, s.guard[1]);
  out.push_back(0);
  out.push_back(static_cast<char>(s.background));
  word(out, s.guard[2]);
  word(out, s.guard[3]);
  word(out, s.right);
  word(out, s.bottom);
  for (uint8_t p : s.palette) out.push_back(static_cast<char>(p));
  out.push_back(static_cast<char>(s.cgapalette));
  out.push_back(static_cast<char>(s.cgabackground));
  std::string stamp = s.stamp;
  stamp.resize(14, ' ');
  out += stamp;
  const int values[4] = {s.check1, checks[0], checks[1], checks[2]};
  for (int v : values) {
    out.push_back(static_cast<char>(v));
    out.push_back(0);
  }
  out += std::string(2, '\0');
  EXPECT_EQ(out.size(), 64u);

  const int position[4] = {s.check1, grfrules::checkposition2, grfrules::checkposition3, grfrules::checkposition4};
  std::string stream;
  for (size_t p = 0; p < s.data.size(); p++) {
    for (int i = 0; i < 4; i++)
      if (position[i] == static_cast<int>(p) && position[i] < grfrules::checkpositionlimit)
        stream.push_back(static_cast<char>(s.checkbyte[i] >= 0 ? s.checkbyte[i] : values[i]));
    stream.push_back(static_cast<char>(s.data[p]));
  }
  if (s.cut >= 0) stream.resize(static_cast<size_t>(s.cut));
  out += stream;
  for (const auto& f : s.fills) out.append(f.begin(), f.end());
  return out;
}

inline std::vector<uint8_t> fill(int x, int y, int colour, int shade, int pattern) {
  return {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(y & 0xFF),
          static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(colour), static_cast<uint8_t>(shade),
          static_cast<uint8_t>(pattern)};
}

// Rows of the stream for a set of ink pixels, one row of 80 bytes per line,
// each byte on its own (a value of 0xC0 or more as a run of one).
inline std::vector<uint8_t> rows(const std::vector<std::string>& picture) {
  std::vector<uint8_t> data;
  for (const std::string& line : picture) {
    for (int b = 0; b < 80; b++) {
      uint8_t v = 0xFF;
      for (int bit = 0; bit < 8; bit++)
        if (static_cast<size_t>(b * 8 + bit) < line.size() && line[b * 8 + bit] == '#')
          v = static_cast<uint8_t>(v & ~(0x80 >> bit));
      if (v >= 0xC0) data.push_back(0xC1);
      data.push_back(v);
    }
  }
  return data;
}

// A screen in the mode of an option letter, and a folder to put files in.
class GrfTest : public ::testing::Test {
 protected:
  void open(char letter, const char* adapter = "vga") {
    pc::useendlessheadless();
    pc::setadapter(adapter);
    support::startvideo(std::string(1, letter));
  }
  void SetUp() override {
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    closegraph();
    std::filesystem::current_path(home);
  }
  void save(const std::string& name, const std::string& bytes) { support::writefile(dir / name, bytes); }
  // Draws the file as loadpicture does: the name as message and file name.
  void draw(const std::string& name) {
    drawgrf(name.c_str(), name.c_str(), static_cast<int16_t>(screeninfo.backcolour),
            static_cast<int16_t>(screeninfo.maxcolour), static_cast<int16_t>(screeninfo.xscale),
            static_cast<uint8_t>(screeninfo.yscale), screeninfo.colourclass);
  }
  void draw(const grfparts& s) {
    save(s.name, build(s));
    draw(s.name);
  }
  bool ink(int x, int y) { return getpixel(x, y) == screeninfo.backcolour; }

  // Draws the file in a child process, which the renderer may end; its
  // standard output and exit status come back, and the screen it left is
  // saved to shot.png.
  support::outcome drawinchild(char letter, const std::string& name) {
    return support::inchild([&] {
      open(letter);
      pc::Options o = pc::options();
      o.screenshot = (dir / "shot.png").string();
      pc::setoptions(o);
      draw(name);
    });
  }

  support::scratch dir;
  std::filesystem::path home;
};

}  // namespace grftest

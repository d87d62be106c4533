// Shared by the kit tests: modes to open, files in a scratch folder, and the
// screen read back as colours.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pcxwrite.h"
#include "support/files.h"
#include "platform/graphics.h"
#include "host/headless/headless.h"
#include "platform/pcxkit.h"
#include "platform/private/screen.h"

namespace pcxtest {

struct Mode {
  const char* name;
  int driver, mode;
  int displaytype;
  int width, height, colours;
};

// The video modes the game shows PCX pictures in, with their display types.
inline const std::vector<Mode>& modes() {
  static const std::vector<Mode> m = {
      {"CGA 320x200x4", CGA, CGAC3, pcxCGA_320x200x4, 320, 200, 4},
      {"CGA 640x200x2", CGA, CGAHI, pcxCGA_640x200x2, 640, 200, 2},
      {"EGA 640x200x16", EGA64, EGA64LO, pcxEGA_640x200x16, 640, 200, 16},
      {"EGA 640x350x2", EGAMONO, EGAMONOHI, pcxEGA_640x350x2, 640, 350, 2},
      {"EGA 640x350x16", VGA, VGAMED, pcxEGA_640x350x16, 640, 350, 16},
      {"VGA 640x480x2", MCGA, MCGAHI, pcxVGA_640x480x2, 640, 480, 2},
      {"Hercules 720x348x2", HERCMONO, HERCMONOHI, pcxHERC_720x348x2, 720, 348, 2},
  };
  return m;
}

inline const Mode& modeof(int displaytype) {
  for (const Mode& m : modes())
    if (m.displaytype == displaytype) return m;
  return modes().front();
}

inline void openmode(const Mode& m) {
  int d = m.driver, g = m.mode;
  initgraph(&d, &g, "");
  ASSERT_EQ(graphresult(), grOk) << m.name;
  ASSERT_EQ(pc::screen().width, m.width);
}

// A scratch folder for the files of one test program run.
inline std::filesystem::path scratch() {
  static support::scratch dir("pcx");
  return dir.path();
}

inline std::string savepcx(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = (scratch() / name).string();
  EXPECT_TRUE(writefile(path, bytes));
  return path;
}

// What showpcx does with the kit, minus the messages: 0 when all went well,
// else the number of the step that failed.
inline int show(int displaytype, const std::string& path, bool palette = true) {
  if (pcx_setdisplay(displaytype) != 0) return 1;
  uint8_t pal[64] = {};
  if (palette) {
    if (pcx_getfilepalette(displaytype, path.c_str(), pal) != 0) return 2;
    if (pcx_setpalette(pal) != 0) return 3;
  }
  cleardevice();
  if (pcx_displayfile(path.c_str(), 0, 0, 0) != 0) return 4;
  return 0;
}

inline uint32_t shown(int x, int y) { return pc::colourrgb(static_cast<int>(getpixel(x, y))); }

// A true-colour source picture, as the external tools read and write it.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

inline Picture makepicture(int w, int h, const std::function<uint32_t(int, int)>& f) {
  Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.rgb.push_back(f(x, y));
  return p;
}

inline bool writeppm(const std::string& path, const Picture& p) {
  std::vector<uint8_t> bytes;
  std::string head = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
  bytes.assign(head.begin(), head.end());
  for (uint32_t c : p.rgb) {
    bytes.push_back(static_cast<uint8_t>(c >> 16));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
    bytes.push_back(static_cast<uint8_t>(c));
  }
  return writefile(path, bytes);
}

// Pixels of the top-left w x h of the screen that differ from the picture.
inline int differences(const Picture& p) {
  int wrong = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (shown(x, y) != p.at(x, y)) ++wrong;
  return wrong;
}

// How far the screen is from the picture to the eye: the mean over blocks of
// 8 x 8 pixels of the distance between their mean colours (0 to 255).
inline double blockerror(const Picture& p) {
  double total = 0;
  int blocks = 0;
  for (int by = 0; by + 8 <= p.height; by += 8)
    for (int bx = 0; bx + 8 <= p.width; bx += 8) {
      double want[3] = {}, got[3] = {};
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) {
          uint32_t a = p.at(x, y), b = shown(x, y);
          for (int k = 0; k < 3; ++k) {
            want[k] += (a >> (16 - 8 * k)) & 255;
            got[k] += (b >> (16 - 8 * k)) & 255;
          }
        }
      double d = 0;
      for (int k = 0; k < 3; ++k) d += std::pow((want[k] - got[k]) / 64, 2);
      total += std::sqrt(d / 3);
      ++blocks;
    }
  return blocks ? total / blocks : 0;
}

inline double luminance(uint32_t c) {
  return 0.299 * ((c >> 16) & 255) + 0.587 * ((c >> 8) & 255) + 0.114 * (c & 255);
}

// The same for brightness alone, for the two-colour modes.
inline double blockgreyerror(const Picture& p) {
  double total = 0;
  int blocks = 0;
  for (int by = 0; by + 8 <= p.height; by += 8)
    for (int bx = 0; bx + 8 <= p.width; bx += 8) {
      double want = 0, got = 0;
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) {
          want += luminance(p.at(x, y));
          got += luminance(shown(x, y));
        }
      total += std::fabs(want - got) / 64;
      ++blocks;
    }
  return blocks ? total / blocks : 0;
}

class Kit : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::useendlessheadless();
    pc::setadapter("vga");
  }
  void TearDown() override { closegraph(); }
};

}  // namespace pcxtest

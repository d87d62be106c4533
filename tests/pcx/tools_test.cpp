// PCX files as other programs write them: netpbm's ppmtopcx and
// ImageMagick's convert make them at run time from small pictures drawn
// here, and each is shown in the modes the game uses and compared with its
// source: exact where the picture's colours are the mode's, close otherwise.
#include <cstdlib>
#include <map>

#include "kittest.h"

namespace {

using namespace pcxtest;

bool havetool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

const std::map<std::string, Picture>& sources() {
  static const std::map<std::string, Picture> s = [] {
    std::map<std::string, Picture> m;
    const auto& ega = egadefault();
    m["ega16"] = makepicture(96, 48, [&ega](int x, int y) { return ega[(x / 6 + 3 * (y / 6)) % 16]; });
    m["bw"] = makepicture(96, 48, [](int x, int y) { return ((x / 4) ^ (y / 3)) & 1 ? 0xFFFFFFu : 0u; });
    m["cga"] = makepicture(96, 48, [&ega](int x, int y) {
      static const int c[4] = {0, 11, 13, 15};
      return ega[c[(x / 8 + y / 4) % 4]];
    });
    m["photo"] = makepicture(160, 96, [](int x, int y) {
      uint32_t r = static_cast<uint32_t>(x * 255 / 159);
      uint32_t g = static_cast<uint32_t>(y * 255 / 95);
      uint32_t b = static_cast<uint32_t>(255 - (x + y) * 255 / 254);
      return r << 16 | g << 8 | b;
    });
    return m;
  }();
  return s;
}

struct ToolCase {
  const char* source;
  const char* tool;     // the program that must be there
  const char* command;  // IN and OUT stand for the files
  std::vector<int> exactin;      // display types that must show it exactly
  std::vector<int> closein;      // display types that must show it closely
  double bound;                  // for closeness: block error (colour, or grey in two-colour modes)
};

const std::vector<ToolCase>& cases() {
  static const std::vector<ToolCase> c = {
      {"ega16", "ppmtopcx", "ppmtopcx IN > OUT", {3, 5}, {1, 4, 6, 9}, 40},
      {"ega16", "ppmtopcx", "ppmtopcx -packed IN > OUT", {3, 5}, {0}, 60},
      {"ega16", "ppmtopcx", "ppmtopcx -8bit IN > OUT", {3, 5}, {}, 0},
      {"ega16", "ppmtopcx", "ppmtopcx -24bit IN > OUT", {3, 5}, {}, 0},
      {"ega16", "convert", "convert IN PCX:OUT", {3, 5}, {}, 0},
      {"ega16", "convert", "convert IN -type Palette PCX:OUT", {3, 5}, {}, 0},
      {"bw", "ppmtopcx", "ppmtopcx IN > OUT", {1, 3, 4, 5, 6, 9, 0}, {}, 0},
      {"bw", "convert", "convert IN -type Palette PCX:OUT", {1, 4, 5, 6, 9}, {}, 0},
      {"cga", "ppmtopcx", "ppmtopcx -packed IN > OUT", {0, 5}, {}, 0},
      {"cga", "convert", "convert IN PCX:OUT", {0, 3}, {}, 0},
      {"photo", "ppmtopcx", "ppmtopcx IN > OUT", {}, {5, 3}, 6},
      {"photo", "convert", "convert IN PCX:OUT", {}, {5}, 6},
      {"photo", "convert", "convert IN -colors 256 -type Palette PCX:OUT", {}, {5}, 8},
      // On CGA the background stays black for a picture without it: a
      // little further from the source than a blue background would be.
      {"photo", "convert", "convert IN PCX:OUT", {}, {0}, 41},
      {"photo", "ppmtopcx", "ppmtopcx IN > OUT", {}, {1, 4, 6, 9}, 8},
  };
  return c;
}

std::string replaced(std::string s, const std::string& what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

TEST_F(Kit, FilesWrittenByOtherProgramsShowAsTheirSources) {
  int ran = 0;
  for (const ToolCase& tc : cases()) {
    SCOPED_TRACE(std::string(tc.source) + ": " + tc.command);
    if (!havetool(tc.tool)) continue;
    const Picture& p = sources().at(tc.source);
    std::string in = (scratch() / (std::string(tc.source) + ".ppm")).string();
    std::string out = (scratch() / "tool.pcx").string();
    ASSERT_TRUE(writeppm(in, p));
    std::string cmd = replaced(replaced(tc.command, "IN", "'" + in + "'"), "OUT", "'" + out + "'");
    ASSERT_EQ(std::system((cmd + " 2>/dev/null").c_str()), 0);
    ++ran;
    for (int type : tc.exactin) {
      SCOPED_TRACE("exact in display type " + std::to_string(type));
      openmode(modeof(type));
      ASSERT_EQ(show(type, out), 0);
      EXPECT_EQ(differences(p), 0);
      closegraph();
    }
    for (int type : tc.closein) {
      SCOPED_TRACE("close in display type " + std::to_string(type));
      const Mode& m = modeof(type);
      openmode(m);
      ASSERT_EQ(show(type, out), 0);
      double error = m.colours == 2 ? blockgreyerror(p) : blockerror(p);
      EXPECT_LT(error, tc.bound);
      closegraph();
    }
  }
  if (ran == 0) GTEST_SKIP() << "neither ppmtopcx nor convert is installed";
}

}  // namespace

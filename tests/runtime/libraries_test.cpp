// A headless run and the tools load no window system: the window is a
// module the game loads only when it opens one, and grfmake opens SDL2_image
// only for a picture that it does not read itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/png.h"
#include "support/files.h"
#include "support/run.h"

namespace {

// The shared objects the dynamic loader opened for a command, as it reports
// them (LD_DEBUG=files), one "file=NAME" each.
std::string loaded(const std::filesystem::path& dir, const std::string& command) {
  support::outcome r = support::shell(dir, "LD_DEBUG=files " + command + " 2>&1 >/dev/null");
  return r.out + r.err;
}

// A small picture of two colours, for grfmake.
void writepicture(const std::filesystem::path& path) {
  std::vector<uint8_t> pixels(64 * 48, 0);
  for (int i = 0; i < 64 * 24; i++) pixels[i] = 1;
  ASSERT_TRUE(pc::writeindexedpng(path.string(), 64, 48, pixels.data(), {0x0000AA, 0xFFFFFF}));
}

TEST(Libraries, HeadlessRunsAndToolsLoadNoWindowSystem) {
#ifdef TILVEN_SANITIZED
  GTEST_SKIP() << "the sanitizers' own libraries: checked by the plain build";
#endif
  support::scratch dir("libraries");
  support::writefile(dir / "s.txt", "key space\nwait 100\nkey enter\nwait 100\n");
  support::writefile(dir / "page.bin", "\x1b@hello\r\n\x0c");
  writepicture(dir / "p.png");
  support::writefile(dir / "p.ppm", "P3 2 2 255\n0 0 170  255 255 255\n255 255 255  0 0 170\n");
  const std::string bin = TILVEN_BINARY_DIR;
  const std::string runs[] = {
      "'" TILVEN_EXE "' --headless --script s.txt --screenshot end.png --wav end.wav",
      "'" + bin + "/printpreview' page.bin page.png",
      "'" + bin + "/grfmake' p.png P.PCX",
      "'" + bin + "/grfmake' p.ppm PPM.GRF",
      "'" + bin + "/grfmake' --check '" TILVEN_IMAGES_DIR "/BALLOON.GRF' P.PCX",
      "'" + bin + "/grfmake' --preview pv --modes VC '" TILVEN_IMAGES_DIR "/BALLOON.GRF'",
  };
  for (const std::string& command : runs) {
    const std::string log = loaded(dir, command);
    EXPECT_NE(log.find("file="), std::string::npos) << "the loader said nothing: " << log.substr(0, 500);
    for (const char* library : {"libSDL2", "libX11", "libwayland", "libpulse", "libasound", "libdbus"})
      EXPECT_EQ(log.find(library), std::string::npos) << command << " loads " << library;
    EXPECT_EQ(log.find("tilven-window.so"), std::string::npos) << command;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "P.PCX"));
  EXPECT_TRUE(std::filesystem::exists(dir / "PPM.GRF"));
  EXPECT_TRUE(std::filesystem::exists(dir / "pv-C.png"));
}

}  // namespace

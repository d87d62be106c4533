// A headless run and the print preview load no window system: the window
// is a module the game loads only when it opens one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/run.h"

namespace {

// The shared objects the dynamic loader opened for a command, as it reports
// them (LD_DEBUG=files), one "file=NAME" each.
std::string loaded(const std::filesystem::path& dir, const std::string& command) {
  support::outcome r = support::shell(dir, "LD_DEBUG=files " + command + " 2>&1 >/dev/null");
  return r.out + r.err;
}

TEST(Libraries, HeadlessRunsAndToolsLoadNoWindowSystem) {
#ifdef TILVEN_SANITIZED
  GTEST_SKIP() << "the sanitizers' own libraries: checked by the plain build";
#endif
  support::scratch dir("libraries");
  support::writefile(dir / "s.txt", "key space\nwait 100\nkey enter\nwait 100\n");
  support::writefile(dir / "page.bin", "\x1b@hello\r\n\x0c");
  const std::string bin = TILVEN_BINARY_DIR;
  const std::string runs[] = {
      "'" TILVEN_EXE "' --headless --script s.txt --screenshot end.png --wav end.wav",
      "'" + bin + "/printpreview' page.bin page.png",
  };
  for (const std::string& command : runs) {
    const std::string log = loaded(dir, command);
    EXPECT_NE(log.find("file="), std::string::npos) << "the loader said nothing: " << log.substr(0, 500);
    for (const char* library : {"libSDL2", "libX11", "libwayland", "libpulse", "libasound", "libdbus"})
      EXPECT_EQ(log.find(library), std::string::npos) << command << " loads " << library;
    EXPECT_EQ(log.find("tilven-window.so"), std::string::npos) << command;
  }
}

}  // namespace

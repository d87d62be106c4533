// The walls between the layers, as the build keeps them: the platform's
// own headers stop a compile of game or tool code, its public ones do not.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

const fs::path source = TILVEN_SOURCE_DIR "/src";

// The headers the game and the tools may include (docs/hacking.md).
const std::set<std::string> publicheaders = {"graphics.h", "egacolours.h", "keyboard.h", "clock.h",
                                             "mousedriver.h", "bios.h", "printer.h", "speaker.h",
                                             "pcxkit.h", "runtime.h", "files.h", "tools.h", "png.h"};

// Compiles a file that includes header as game code is compiled.
support::outcome compileasgame(const fs::path& dir, const std::string& header) {
  support::writefile(dir / "game.cpp", "#include \"" + header + "\"\n");
  return support::run(dir, {TILVEN_CXX, "-std=c++17", "-fsyntax-only", "-DTILVEN_OUTSIDE_PLATFORM",
                            "-I" + source.string(), "-I/usr/include/SDL2", "game.cpp"});
}

TEST(Walls, EveryInternalPlatformHeaderStopsGameCode) {
  std::set<std::string> internal;
  for (const auto& e : fs::recursive_directory_iterator(source / "platform")) {
    if (e.path().extension() != ".h") continue;
    const std::string relative = fs::relative(e.path(), source).string();
    const bool toplevel = e.path().parent_path() == source / "platform";
    if (toplevel && publicheaders.count(e.path().filename().string())) continue;
    if (relative == "platform/private/internal.h") continue;
    EXPECT_FALSE(toplevel) << relative << " is internal: it belongs in src/platform/private";
    EXPECT_NE(support::readfile(e.path()).find("#include \"platform/private/internal.h\""), std::string::npos)
        << relative << " does not close itself to the game";
    internal.insert(relative);
  }
  EXPECT_GT(internal.size(), 10u);

  // The mechanism itself, one header each way.
  support::scratch dir("walls");
  support::outcome refused = compileasgame(dir, "platform/private/screen.h");
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("a platform-internal header"), std::string::npos) << refused.err;
  support::outcome allowed = compileasgame(dir, "platform/graphics.h");
  EXPECT_EQ(allowed.status, 0) << allowed.err;
}

// The game's folders include downwards only: the loops (game/) over the
// subsystems, everything over state/, which includes none of them.
TEST(Walls, GameFoldersIncludeDownwardsOnly) {
  struct wall {
    const char* folder;
    std::vector<std::string> above;  // folders it may not include
  };
  const wall walls[] = {
      {"ui", {"game/"}},      {"pictures", {"game/"}}, {"sound", {"game/"}},
      {"devices", {"game/"}}, {"state", {"game/", "ui/", "pictures/", "sound/", "devices/"}},
  };
  for (const wall& w : walls)
    for (const auto& e : fs::directory_iterator(source / w.folder))
      for (const std::string& line : support::lines(support::readfile(e.path())))
        for (const std::string& above : w.above)
          EXPECT_NE(line.rfind("#include \"" + above, 0), 0u) << e.path() << ": " << line;
}

}  // namespace

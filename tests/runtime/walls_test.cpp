// The walls between the layers, as the build keeps them: the platform's
// own headers stop a compile of game or tool code, its public ones do not;
// the host's headers stop a compile of the PC or the game.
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
                                             "pcxkit.h", "pcxshow.h", "runtime.h", "files.h"};

// Compiles a file that includes header as code of a layer is compiled
// (the defines the build gives that layer's sources).
support::outcome compileas(const fs::path& dir, const std::string& header, std::vector<std::string> defines) {
  support::writefile(dir / "layer.cpp", "#include \"" + header + "\"\n");
  std::vector<std::string> args = {TILVEN_CXX, "-std=c++17", "-fsyntax-only"};
  for (const std::string& d : defines) args.push_back("-D" + d);
  args.insert(args.end(), {"-I" + source.string(), "-I/usr/include/SDL2", "layer.cpp"});
  return support::run(dir, args);
}
const std::vector<std::string> asgame = {"TILVEN_BELOW_HOST", "TILVEN_OUTSIDE_PLATFORM"};
const std::vector<std::string> aspc = {"TILVEN_BELOW_HOST"};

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
  EXPECT_GT(internal.size(), 5u);

  // The mechanism itself, one header each way.
  support::scratch dir("walls");
  support::outcome refused = compileas(dir, "platform/private/screen.h", asgame);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("a platform-internal header"), std::string::npos) << refused.err;
  support::outcome allowed = compileas(dir, "platform/graphics.h", asgame);
  EXPECT_EQ(allowed.status, 0) << allowed.err;
}

// The PC and the game below the host never include it: every host header
// closes itself to them, and none of their files names one.
TEST(Walls, ThePCAndTheGameNeverIncludeTheHost) {
  for (const auto& e : fs::recursive_directory_iterator(source / "host")) {
    if (e.path().extension() != ".h" || e.path().filename() == "host.h") continue;
    EXPECT_NE(support::readfile(e.path()).find("#include \"host/host.h\""), std::string::npos)
        << e.path() << " does not close itself to the PC and the game";
  }
  for (const auto& folder : fs::directory_iterator(source)) {
    if (!folder.is_directory() || folder.path().filename() == "host") continue;
    for (const auto& e : fs::recursive_directory_iterator(folder.path())) {
      if (!e.is_regular_file()) continue;
      for (const std::string& line : support::lines(support::readfile(e.path())))
        EXPECT_NE(line.rfind("#include \"host/", 0), 0u) << e.path() << ": " << line;
    }
  }

  support::scratch dir("hostwall");
  for (const auto& defines : {aspc, asgame}) {
    support::outcome refused = compileas(dir, "host/options.h", defines);
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("a host header"), std::string::npos) << refused.err;
  }
  support::outcome tool = compileas(dir, "host/tools.h", {"TILVEN_OUTSIDE_PLATFORM"});
  EXPECT_EQ(tool.status, 0) << tool.err;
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

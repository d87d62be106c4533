// The Debian package: built from a copy of the source tree (the build
// folders are left alone), checked by lintian, unpacked, and the game in it
// plays a KID'S puzzle headless from the pictures folder it brings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/planner.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

bool have(const char* tool) { return support::installed(tool); }

int sh(const std::string& cmd) { return support::shell(fs::temp_directory_path(), cmd).status; }

TEST(Package, BuildsPassesLintianAndPlaysFromItsPictures) {
#ifdef TILVEN_SANITIZED
  GTEST_SKIP() << "the package is the same whatever the tests are built with: checked by the plain build";
#endif
  for (const char* tool : {"dpkg-buildpackage", "dh", "lintian"})
    if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
  support::scratch dir("package");
  fs::path tree = dir / "tilven";
  fs::create_directories(tree);
  ASSERT_EQ(sh("tar -C '" TILVEN_SOURCE_DIR "' --exclude='./build*' --exclude=./.git -cf - . | tar -C '" +
               tree.string() + "' -xf -"),
            0);

  // Built fast: no optimisation, no debug symbols package.
  std::string build = "cd '" + tree.string() +
                      "' && DEB_BUILD_OPTIONS=\"noopt noautodbgsym parallel=$(nproc)\" "
                      "dpkg-buildpackage -us -uc -b > ../build.log 2>&1";
  ASSERT_EQ(sh(build), 0) << support::readfile(dir / "build.log");
  fs::path deb;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << "no .deb was made";

  // No errors and no warnings (lintian's informational notes aside).
  sh("lintian '" + deb.string() + "' > '" + (dir / "lintian.txt").string() + "' 2>&1");
  std::istringstream lint(support::readfile(dir / "lintian.txt"));
  for (std::string line; std::getline(lint, line);)
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;

  // grfmake opens SDL2_image at run time, where dpkg-shlibdeps cannot see it.
  support::outcome depends = support::shell(dir, "dpkg-deb -f '" + deb.string() + "' Depends");
  EXPECT_NE(depends.out.find("libsdl2-image-2.0-0"), std::string::npos) << depends.out;

  fs::path root = dir / "root";
  ASSERT_EQ(sh("dpkg -x '" + deb.string() + "' '" + root.string() + "'"), 0);
  fs::path game = root / "usr/games/tilven";
  fs::path pictures = root / "usr/share/tilven/pictures";
  ASSERT_TRUE(fs::exists(game));
  for (const char* tool : {"usr/games/grfmake", "usr/games/printpreview"}) EXPECT_TRUE(fs::exists(root / tool)) << tool;
  for (const char* page : {"usr/share/man/man6/tilven.6.gz", "usr/share/man/man1/grfmake.1.gz",
                           "usr/share/man/man1/printpreview.1.gz"})
    EXPECT_TRUE(fs::exists(root / page)) << page;
  EXPECT_NE(support::readfile(root / "usr/share/applications/tilven.desktop").find("Path=/usr/share/tilven/pictures\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(root / "usr/share/metainfo/org.tilven.tilven.metainfo.xml"));
  for (const char* doc : {"copyright", "README.md", "docs/playing.md"})
    EXPECT_TRUE(fs::exists(root / "usr/share/doc/tilven" / doc) || fs::exists(root / "usr/share/doc/tilven" / (std::string(doc) + ".gz")))
        << doc;
  EXPECT_NE(support::readfile(root / "usr/share/doc/tilven/copyright").find("License: Expat"), std::string::npos);

  // At KID'S a GRF picture has no look-alike squares, so the scramble that
  // the seed gives is the same for every picture: the first in the picker
  // is played.
  const unsigned seed = 77;
  plan::player p(plan::scrambled(pictures, seed, "K", 0), false);
  p.solve();
  ASSERT_TRUE(p.solved());
  std::string script = plan::opening(false, 0) + p.lines() + "wait 200\n";
  support::writefile(dir / "kid.txt", script);
  int status = support::run(dir, {game.string(), "--headless", "K", "--seed", std::to_string(seed), "--pictures",
                                  pictures.string(), "--script", "kid.txt", "--transcript", "t.txt"})
                   .status;
  EXPECT_EQ(status, 0);
  std::string transcript = support::readfile(dir / "t.txt");
  EXPECT_NE(transcript.find("\"LEVEL 1, SCORE 1000\""), std::string::npos) << transcript.substr(0, 2000);
}

}  // namespace

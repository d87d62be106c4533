// `cmake --install` puts the game where a desktop finds it: the programs, the
// pictures, a desktop entry that starts the game among them, the icon and the
// manual page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/run.h"

namespace fs = std::filesystem;

namespace {

using support::readfile;

TEST(Install, PutsProgramsPicturesDesktopEntryIconAndManual) {
  support::scratch dest("install");
  const std::string cmd = "DESTDIR='" + dest.string() + "' cmake --install '" TILVEN_BINARY_DIR "'";
  support::outcome installed = support::shell(dest, cmd);
  ASSERT_EQ(installed.status, 0) << cmd << "\n" << installed.err;

  // Everything lands under the prefix the pictures folder belongs to.
  fs::path pictures = fs::path(TILVEN_PICTURES_DIR);
  fs::path prefix = pictures.parent_path().parent_path().parent_path();
  fs::path root = dest / prefix.relative_path();
  for (const char* program : {"bin/tilven", "bin/grfmake", "bin/printpreview"})
    EXPECT_EQ(access((root / program).c_str(), X_OK), 0) << program;
  for (const char* picture : {"TILVEN.GRF", "LAKE.GRF", "PARROT.PCX"})
    EXPECT_TRUE(fs::exists(dest / pictures.relative_path() / picture)) << picture;
  EXPECT_TRUE(fs::exists(root / "share/icons/hicolor/scalable/apps/tilven.svg"));
  EXPECT_TRUE(fs::exists(root / "share/icons/hicolor/64x64/apps/tilven.png"));
  EXPECT_NE(readfile(root / "share/man/man6/tilven.6").find(".TH TILVEN 6"), std::string::npos);
  EXPECT_NE(readfile(root / "share/man/man1/grfmake.1").find(".TH GRFMAKE 1"), std::string::npos);
  EXPECT_NE(readfile(root / "share/man/man1/printpreview.1").find(".TH PRINTPREVIEW 1"), std::string::npos);

  // The software centre's entry, valid, and the documents.
  const fs::path metainfo = root / "share/metainfo/org.tilven.tilven.metainfo.xml";
  EXPECT_NE(readfile(metainfo).find("<launchable type=\"desktop-id\">tilven.desktop</launchable>"),
            std::string::npos);
  if (support::installed("appstreamcli")) {
    support::outcome valid = support::run(dest, {"/usr/bin/env", "appstreamcli", "validate", "--no-net",
                                                 "--pedantic", metainfo.string()});
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
  }
  for (const char* doc : {"README.md", "LICENSE", "docs/playing.md", "docs/options.md", "docs/screenshot.png"})
    EXPECT_TRUE(fs::exists(root / "share/doc/tilven" / doc)) << doc;

  std::string entry = readfile(root / "share/applications/tilven.desktop");
  EXPECT_NE(entry.find("Exec=tilven\n"), std::string::npos);
  EXPECT_NE(entry.find("Path=" + pictures.string() + "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=tilven\n"), std::string::npos);
  if (support::installed("desktop-file-validate")) {
    support::outcome valid = support::run(dest, {"/usr/bin/env", "desktop-file-validate",
                                                 (root / "share/applications/tilven.desktop").string()});
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
  }
}

// An install to another prefix than the one configured: the desktop entry
// and the manual page name the pictures where that install put them.
TEST(Install, DesktopEntryFollowsThePrefixGivenWhenInstalling) {
  support::scratch dir("prefix");
  const fs::path prefix = dir / "prefix";
  support::outcome install =
      support::run(dir, {"/usr/bin/env", "cmake", "--install", TILVEN_BINARY_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(install.status, 0) << install.err;
  fs::path pictures = prefix / "share/tilven/pictures";
  EXPECT_TRUE(fs::exists(pictures / "TILVEN.GRF"));
  std::string entry = readfile(prefix / "share/applications/tilven.desktop");
  EXPECT_NE(entry.find("Path=" + pictures.string() + "\n"), std::string::npos) << entry;
  EXPECT_NE(readfile(prefix / "share/man/man6/tilven.6").find(pictures.string()), std::string::npos);
}

}  // namespace

namespace {

// The desktop entry's second action, as a desktop runs it: its Exec line,
// with the installed programs first on PATH, in a fresh home.
std::string actionexec(const std::string& entry, const std::string& action) {
  size_t group = entry.find("[Desktop Action " + action + "]");
  if (group == std::string::npos) return "";
  size_t exec = entry.find("\nExec=", group);
  size_t next = entry.find("\n[", group + 1);
  if (exec == std::string::npos || (next != std::string::npos && exec > next)) return "";
  size_t end = entry.find('\n', exec + 1);
  return entry.substr(exec + 6, end == std::string::npos ? std::string::npos : end - exec - 6);
}

// The two steps of a player's own picture, from a scratch installation:
// grfmake makes it into the own pictures folder (which it creates, with
// the shipped pictures in it), and the desktop entry's action plays it, in
// a real window on a virtual X display.
TEST(Install, TheDesktopActionPlaysAPictureGrfmakeMadeIntoTheOwnFolder) {
  if (!support::installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  support::scratch dir("own");
  fs::create_directories(dir / "home");
  const fs::path prefix = dir / "prefix";
  support::outcome install =
      support::run(dir, {"/usr/bin/env", "cmake", "--install", TILVEN_BINARY_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(install.status, 0) << install.err;
  const std::string exec = actionexec(readfile(prefix / "share/applications/tilven.desktop"), "own-pictures");
  ASSERT_EQ(exec, "tilven --own-pictures");

  // A picture of the player's: three bands of colour, as a PPM file.
  std::string ppm = "P6\n64 48\n255\n";
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++) ppm += y < 16 ? "\xff\x55\x55" : y < 32 ? "\x55\xff\x55" : "\x55\x55\xff";
  support::writefile(dir / "my photo.ppm", ppm);
  // Three plain bands would make a GRF whose squares look alike, so grfmake
  // makes it a PCX. The PCX picker lists the folder in name order: MYPHOTO
  // comes after the shipped PCX pictures whose names sort before it.
  int downs = 0;
  for (const auto& e : fs::directory_iterator(TILVEN_IMAGES_DIR))
    if (e.path().extension() == ".PCX" && e.path().filename().string() < "MYPHOTO.PCX") downs++;
  std::string script = "wait 500\nkey space\nwait 1500\n"  // the title, to its end
                       "key esc\nwait 300\n"                // keep the GRF picker's default
                       "key down\nkey down\nkey enter\nwait 500\n";  // PCX
  for (int i = 0; i < downs; i++) script += "key down\n";
  script += "key enter\nwait 500\n"       // MYPHOTO in the PCX picker
            "key enter\n"                 // START: the picture is drawn
            "wait 300\nshot " + (dir / "prompt.png").string() + "\n"
            "key esc\nwait 1500\n"      // cancel at the start prompt
            "key enter\nwait 700\n"      // the picker again, on MYPHOTO
            "key up\nwait 400\nkey enter\nwait 400\nkey enter\n";  // QUIT
  support::writefile(dir / "s.txt", script);

  std::ostringstream run;
  run << "export HOME='" << (dir / "home").string() << "'\n"
      << "unset XDG_DATA_HOME\n"
      << "export PATH='" << (prefix / "bin").string() << "':\"$PATH\"\n"
      << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
      << "grfmake 'my photo.ppm' > grfmake.txt 2>&1 || exit 9\n"
      << "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.log &\n"
      << "X=$!\n"
      << "for i in $(seq 1 100); do [ -s display ] && break; sleep 0.1; done\n"
      << "export DISPLAY=:$(cat display)\n"
      << "cd /\n"  // the action runs wherever the desktop is
      << exec << " --no-mouse --scale 1 --script '" << (dir / "s.txt").string() << "' --transcript '"
      << (dir / "t.txt").string() << "'\n"
      << "echo $? > '" << (dir / "status").string() << "'\n"
      << "kill $X\n";
  support::writefile(dir / "run.sh", run.str());
  ASSERT_EQ(support::shell(dir, "timeout 90 sh run.sh >log.txt 2>&1").status, 0)
      << readfile(dir / "log.txt") << readfile(dir / "grfmake.txt");

  const fs::path own = dir / "home/.local/share/tilven/pictures";
  EXPECT_NE(readfile(dir / "grfmake.txt").find("wrote " + (own / "MYPHOTO.PCX").string()), std::string::npos)
      << readfile(dir / "grfmake.txt");
  for (const char* picture : {"MYPHOTO.PCX", "TILVEN.GRF", "BALLOON.GRF", "PARROT.PCX"})
    EXPECT_TRUE(fs::exists(own / picture)) << picture;
  EXPECT_EQ(readfile(dir / "status"), "0\n") << readfile(dir / "log.txt");
  const std::string transcript = readfile(dir / "t.txt");
  EXPECT_NE(transcript.find("\"MYPHOTO.PCX\""), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("PRESS ANY KEY TO START"), std::string::npos) << transcript;
  EXPECT_TRUE(fs::exists(dir / "prompt.png"));
}

}  // namespace

// `cmake --install` puts the game where a desktop finds it: the programs, the
// pictures, a desktop entry that starts the game among them, the icon and the
// manual page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Install, PutsProgramsPicturesDesktopEntryIconAndManual) {
  fs::path dest = fs::temp_directory_path() / ("tilven-install-" + std::to_string(getpid()));
  fs::remove_all(dest);
  std::string cmd = "DESTDIR='" + dest.string() + "' cmake --install '" TILVEN_BINARY_DIR "' >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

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
  EXPECT_NE(slurp(root / "share/man/man6/tilven.6").find(".TH TILVEN 6"), std::string::npos);
  EXPECT_NE(slurp(root / "share/man/man1/grfmake.1").find(".TH GRFMAKE 1"), std::string::npos);
  EXPECT_NE(slurp(root / "share/man/man1/printpreview.1").find(".TH PRINTPREVIEW 1"), std::string::npos);

  std::string entry = slurp(root / "share/applications/tilven.desktop");
  EXPECT_NE(entry.find("Exec=tilven\n"), std::string::npos);
  EXPECT_NE(entry.find("Path=" + pictures.string() + "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=tilven\n"), std::string::npos);
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
    std::string validate = "desktop-file-validate '" + (root / "share/applications/tilven.desktop").string() + "'";
    EXPECT_EQ(std::system(validate.c_str()), 0);
  }
  fs::remove_all(dest);
}

// An install to another prefix than the one configured: the desktop entry
// and the manual page name the pictures where that install put them.
TEST(Install, DesktopEntryFollowsThePrefixGivenWhenInstalling) {
  fs::path prefix = fs::temp_directory_path() / ("tilven-prefix-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  std::string cmd = "cmake --install '" TILVEN_BINARY_DIR "' --prefix '" + prefix.string() + "' >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  fs::path pictures = prefix / "share/tilven/pictures";
  EXPECT_TRUE(fs::exists(pictures / "TILVEN.GRF"));
  std::string entry = slurp(prefix / "share/applications/tilven.desktop");
  EXPECT_NE(entry.find("Path=" + pictures.string() + "\n"), std::string::npos) << entry;
  EXPECT_NE(slurp(prefix / "share/man/man6/tilven.6").find(pictures.string()), std::string::npos);
  fs::remove_all(prefix);
}

}  // namespace

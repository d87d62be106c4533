// `cmake --install` puts the game where a desktop finds it: the programs, the
// pictures, a desktop entry that starts the game among them, the icon and the
// manual page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run.h"

namespace fs = std::filesystem;

namespace {

using support::readfile;

TEST(Install, PutsProgramsPicturesDesktopEntryIconAndManual) {
  support::scratch dest("install");
  const std::string cmd = "DESTDIR='" + dest.str() + "' cmake --install '" TILVEN_BINARY_DIR "'";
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

}  // namespace

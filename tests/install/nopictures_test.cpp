// The installed game started in a folder without pictures (a home folder,
// say) plays the player's own folder, made and seeded as --own-pictures
// makes it, and says so in one line; a folder with pictures plays as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

TEST(Install, StartedWhereThereAreNoPicturesTheGamePlaysTheOwnFolder) {
  support::scratch dir("nopictures");
  const fs::path prefix = dir / "prefix";
  support::outcome install =
      support::run(dir, {"/usr/bin/env", "cmake", "--install", TILVEN_BINARY_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(install.status, 0) << install.err;
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "empty");
  fs::create_directories(dir / "mine");
  fs::copy_file(fs::path(TILVEN_IMAGES_DIR) / "LAKE.GRF", dir / "mine/LAKE.GRF");
  // The title to its end: the picker lists the pictures of the folder played.
  support::writefile(dir / "s.txt", "wait 500\nkey space\nwait 1500\n");
  auto play = [&](const char* folder) {
    return support::run(dir / folder,
                        {"/usr/bin/env", "-u", "XDG_DATA_HOME", "HOME=" + (dir / "home").string(),
                         (prefix / "bin/tilven").string(), "--headless", "--no-mouse", "--script",
                         (dir / "s.txt").string(), "--transcript", (dir / "t.txt").string()},
                        {60});
  };
  const fs::path own = dir / "home/.local/share/tilven/pictures";

  support::outcome mine = play("mine");
  EXPECT_EQ(mine.status, 0) << mine.err;
  EXPECT_EQ(mine.err, "");
  EXPECT_NE(support::readfile(dir / "t.txt").find("\"LAKE\""), std::string::npos);
  EXPECT_EQ(support::readfile(dir / "t.txt").find("\"BALLOON\""), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "home/.local"));

  support::outcome empty = play("empty");
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.err, "tilven: no pictures here; playing your own pictures in " + own.string() + "\n");
  const std::string transcript = support::readfile(dir / "t.txt");
  EXPECT_NE(transcript.find("\"BALLOON\""), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("NO GRF FILE FOUND"), std::string::npos) << transcript;
  for (const char* picture : {"TILVEN.GRF", "BALLOON.GRF", "PARROT.PCX"})
    EXPECT_TRUE(fs::exists(own / picture)) << picture;
  EXPECT_TRUE(fs::is_empty(dir / "empty"));
}

}  // namespace

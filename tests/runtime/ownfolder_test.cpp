// The player's own pictures folder is made whole or not at all: on a disk
// that fills up while the shipped pictures are copied in, --own-pictures
// says so in one line, ends with status 4 and leaves no folder, so that the
// next run, with room, makes it again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

TEST(OwnPictures, AFullDiskLeavesNoHalfMadeFolder) {
  support::scratch dir("fulldisk");
  fs::create_directories(dir / "data");
  // A small disk of its own: a tmpfs in a mount namespace of the run's own,
  // which needs the rights to mount one.
  if (geteuid() != 0 || !support::installed("unshare") ||
      support::shell(dir, "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs data' 2>/dev/null").status != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and unshare): the full disk is not tried";
  const std::string run = "XDG_DATA_HOME=\"$PWD/data\" '" TILVEN_EXE "' --own-pictures --headless";
  support::writefile(dir / "run.sh",
                     "mount -t tmpfs -o size=64k tmpfs data || exit 9\n" + run +
                         " >out1 2>err1; echo $? >status1; find data | sort >list1\n"
                         "mount -o remount,size=16m data || exit 9\n" +
                         run + " >out2 2>err2; echo $? >status2; ls data/tilven/pictures >list2\n");
  ASSERT_EQ(support::shell(dir, "unshare -m sh run.sh").status, 0);

  EXPECT_EQ(support::readfile(dir / "status1"), "4\n");
  const std::string err = support::readfile(dir / "err1");
  EXPECT_EQ(support::lines(err).size(), 1u) << err;
  EXPECT_NE(err.find("tilven: cannot make " + (dir / "data/tilven/pictures").string() + ": No space left on device"),
            std::string::npos)
      << err;
  // Nothing half-made: the parent, and no folder of pictures, named or not.
  EXPECT_EQ(support::readfile(dir / "list1"), "data\ndata/tilven\n");

  EXPECT_EQ(support::readfile(dir / "status2"), "0\n") << support::readfile(dir / "err2");
  size_t shipped = 0;
  for (const auto& e : fs::directory_iterator(TILVEN_IMAGES_DIR)) {
    std::string ext = e.path().extension().string();
    if (ext == ".GRF" || ext == ".PCX") shipped++;
  }
  EXPECT_EQ(support::lines(support::readfile(dir / "list2")).size(), shipped);
}

// Twenty runs at once against a missing folder: one folder of pictures,
// and no run's copy left beside it.
TEST(OwnPictures, TwentyRunsAtOnceLeaveExactlyOneFolder) {
  support::scratch dir("seeding");
  for (int round = 0; round < 8; round++) {
    SCOPED_TRACE(round);
    fs::remove_all(dir / "data");
    support::writefile(dir / "run.sh", "for i in $(seq 1 20); do XDG_DATA_HOME=\"$PWD/data\" '" TILVEN_EXE
                                       "' --own-pictures --headless --script /dev/null >/dev/null 2>>err & done; wait\n");
    ASSERT_EQ(support::shell(dir, "sh run.sh").status, 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "data" / "tilven")) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"pictures"});
    EXPECT_EQ(support::readfile(dir / "err"), "");
  }
}

// A read-only disk: the one line names that, not what the next step found.
TEST(OwnPictures, AReadOnlyDiskIsNamedAsTheCause) {
  support::scratch dir("readonly");
  fs::create_directories(dir / "data");
  if (geteuid() != 0 || !support::installed("unshare") ||
      support::shell(dir, "unshare -m sh -c 'mount -t tmpfs -o ro,size=64k tmpfs data' 2>/dev/null").status != 0)
    GTEST_SKIP() << "cannot mount a read-only tmpfs here (needs root and unshare)";
  support::writefile(dir / "run.sh", "mount -t tmpfs -o ro,size=64k tmpfs data || exit 9\nXDG_DATA_HOME=\"$PWD/data\" '" TILVEN_EXE
                                     "' --own-pictures --headless --script /dev/null 2>err; echo $? >status\n");
  ASSERT_EQ(support::shell(dir, "unshare -m sh run.sh").status, 0);
  EXPECT_EQ(support::readfile(dir / "status"), "4\n");
  const std::string err = support::readfile(dir / "err");
  EXPECT_EQ(err, "tilven: cannot make " + (dir / "data/tilven/pictures").string() + ": Read-only file system\n");
}

}  // namespace

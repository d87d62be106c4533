// printpreview at its limits: an input that never comes (a FIFO without a
// writer) is waited for as cat waits, until a signal; and bit images of any
// width, or printed over and over, cost bounded memory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include "support/files.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

const std::string tool = std::string(TILVEN_BINARY_DIR) + "/printpreview";

// printpreview with its data segment held to 64 MB, ended after 60 seconds.
support::outcome preview(const fs::path& dir, const std::string& input) {
  return support::run(dir, support::heldto64mb({tool, input, "out.png"}), {60});
}

// count columns of ESC K (60 dots an inch), every pin of each printed.
std::string bitimage(unsigned count) {
  return std::string("\x1BK") + static_cast<char>(count & 0xFF) + static_cast<char>(count >> 8) +
         std::string(count, '\xFF');
}

// A FIFO is read as cat reads one: without a writer printpreview waits for
// one, writing nothing meanwhile, until a signal ends the wait.
TEST(PreviewLimits, AFifoWithoutAWriterIsWaitedForUntilASignal) {
  support::scratch dir("previewfifo");
  ASSERT_EQ(mkfifo((dir / "in.prn").c_str(), 0644), 0);
  support::background run = support::start(dir, {tool, "in.prn", "out.png"}, "err.txt");
  ASSERT_GT(run.pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(run.ended());
  kill(run.pid, SIGTERM);
  run.end(5000);
  EXPECT_FALSE(fs::exists(dir / "out.png"));
}

TEST(PreviewLimits, HugeBitImagesCostBoundedMemory) {
  support::scratch dir("previewwide");
  // 3.9 MB of the widest bit images: only the columns on the paper print.
  std::string wide;
  while (wide.size() < 3900000) wide += bitimage(65535) + "\r\n";
  support::writefile(dir / "wide.prn", wide);
  support::outcome r = preview(dir, "wide.prn");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "out.png"));

  // The whole width printed over and over on one line: refused once the
  // dots run past what a printout may hold.
  std::string over;
  while (over.size() < 3900000) over += bitimage(480) + "\r";
  support::writefile(dir / "over.prn", over);
  fs::remove(dir / "out.png");
  r = preview(dir, "over.prn");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("over.prn prints more than 2 million dots"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out.png"));
}

}  // namespace

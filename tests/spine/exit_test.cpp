// The ways the program ends on an error: graphics that cannot start, and the
// fatal-error exit with its table of texts, byte for byte on standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "devices/screeninfo.h"
#include "platform/headless/headless.h"
#include "runner.h"

namespace {

struct adaptercase {
  const char* adapter;
  const char* output;
};

class GraphicsStart : public ::testing::TestWithParam<adaptercase> {};

TEST_P(GraphicsStart, FailsWithItsCodeAndStatusOne) {
  auto dir = testrun::freshdir("graphics");
  auto r = testrun::runtilven(dir, {"--headless", "--adapter", GetParam().adapter});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, GetParam().output);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Adapters, GraphicsStart,
                         ::testing::Values(adaptercase{"none", "GRAPHICS ERROR : -2\n"},
                                           adaptercase{"ibm8514", "GRAPHICS ERROR : -3\n"}));

// errorexit in a child process, its standard output collected through a pipe.
testrun::result errorexitinchild(uint8_t index) {
  testrun::result r;
  int fd[2];
  if (pipe(fd) != 0) return r;
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    dup2(fd[1], 1);
    pc::usetestbackend();
    char prog[] = "tilven";
    char* argv[] = {prog, nullptr};
    videosetup(1, argv);
    errorexit(index);
  }
  close(fd[1]);
  char buf[256];
  ssize_t n;
  while ((n = read(fd[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
  close(fd[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  return r;
}

TEST(ErrorExit, WritesItsTextThenAnEmptyLineAndEndsWithOne) {
  const char* const want[] = {
      "GRAPHICS ERROR\n\n",
      "OUT OF MEMORY ERROR\n\n",
      "INPUT FILE ERROR \n\n",
      "GRF INPUT FILE ERROR\n\n",
  };
  for (uint8_t i = 0; i < 4; i++) {
    SCOPED_TRACE(int(i));
    auto r = errorexitinchild(i);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, want[i]);
  }
}

TEST(ErrorExit, AnIndexPastTheTableStillEndsCleanly) {
  auto r = errorexitinchild(200);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "GRAPHICS ERROR\n\n");
}

// A picture file that fails its checks ends the real program through errorexit.
TEST(ErrorExit, BrokenPictureEndsTheGame) {
  auto dir = testrun::freshdir("brokengrf");
  testrun::writefile(dir / "TILVEN.GRF", std::string(300, 'x'));
  testrun::writefile(dir / "play.txt",
                     "key space\nwait 100\nkey enter\nwait 100\nkey enter\n");
  auto r = testrun::runtilven(dir, {"--headless", "--no-mouse", "--seed", "1", "--script",
                                    (dir / "play.txt").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "GRF INPUT FILE ERROR\n\n");
  std::filesystem::remove_all(dir);
}

}  // namespace

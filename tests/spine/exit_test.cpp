// The ways the program ends on an error: graphics that cannot start, and the
// fatal-error exit with its table of texts, byte for byte on standard output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/errorexit.h"
#include "devices/screeninfo.h"
#include "host/headless/headless.h"
#include "support/backend.h"
#include "support/files.h"
#include "support/run.h"

namespace {

struct adaptercase {
  const char* adapter;
  const char* output;
};

class GraphicsStart : public ::testing::TestWithParam<adaptercase> {};

TEST_P(GraphicsStart, FailsWithItsCodeAndStatusOne) {
  support::scratch dir;
  auto r = support::tilven(dir, {"--headless", "--adapter", GetParam().adapter});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Adapters, GraphicsStart,
                         ::testing::Values(adaptercase{"none", "GRAPHICS ERROR : -2\n"},
                                           adaptercase{"ibm8514", "GRAPHICS ERROR : -3\n"}));

// errorexit in a child process: its standard output and status.
support::outcome errorexitinchild(uint8_t index) {
  return support::inchild([index] {
    pc::useendlessheadless();
    support::startvideo("");
    errorexit(index);
  });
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
    EXPECT_EQ(r.out, want[i]);
  }
}

TEST(ErrorExit, AnIndexPastTheTableStillEndsCleanly) {
  auto r = errorexitinchild(200);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "GRAPHICS ERROR\n\n");
}

// A picture file that fails its checks ends the real program through errorexit.
TEST(ErrorExit, BrokenPictureEndsTheGame) {
  support::scratch dir;
  support::writefile(dir / "TILVEN.GRF", std::string(300, 'x'));
  auto r = support::play(dir, "key space\nwait 100\nkey enter\nwait 100\nkey enter\n",
                         {"--no-mouse", "--seed", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "GRF INPUT FILE ERROR\n\n");
}

}  // namespace

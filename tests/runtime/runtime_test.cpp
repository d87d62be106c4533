// The run-time library's random generator and the transcript's lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/clock.h"
#include "host/headless/headless.h"
#include "platform/runtime.h"
#include "platform/private/transcript.h"
#include "support/files.h"

namespace {

// Pins down what the random generator returns and what the transcript writes. The generator is one
// shared state that rtl_srand sets and rtl_rand advances, so the tests here seed it before they
// draw. The transcript is shared too: a test switches to the headless clock, opens a file, logs
// events, closes it and compares the text.
TEST(Random, TheClassicSequenceForASeed) {
  rtl_srand(1);
  std::vector<int> got;
  for (int i = 0; i < 10; i++) got.push_back(rtl_rand());
  EXPECT_EQ(got, (std::vector<int>{16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086}));
  // Reseeding starts the same sequence again; another seed another one.
  rtl_srand(1);
  EXPECT_EQ(rtl_rand(), 16838);
  rtl_srand(12345);
  // The first draw is compared with its own repeat, so no particular number is fixed for this
  // seed.
  int first = rtl_rand();
  rtl_srand(12345);
  EXPECT_EQ(rtl_rand(), first);
}

TEST(Random, StaysInRangeAcrossTheWrapOfThe32BitState) {
  rtl_srand(0xFFFFFFFFu);
  // Both start at the opposite end, so the draws pull them apart. 100000 draws are about three for
  // each of the 32768 values, enough to come within 100 of both ends.
  int low = 32767, high = 0;
  for (int i = 0; i < 100000; i++) {
    int r = rtl_rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_LT(low, 100);
  EXPECT_GT(high, 32667);
}

struct quotecase {
  const char* text;
  const char* quoted;
};

class TranscriptQuoting : public ::testing::TestWithParam<quotecase> {};

// One event is one line, whatever bytes a text (a file name, say) holds.
TEST_P(TranscriptQuoting, EscapesQuoteBackslashAndControlBytes) {
  EXPECT_EQ(pc::transcriptquote(GetParam().text), GetParam().quoted);
}

// Newline and tab get letter escapes, other control bytes and 0x7F two upper-case hex digits, so a
// carriage return becomes \x0D. Bytes from 0x80 up pass unchanged, which keeps UTF-8 names
// readable.
INSTANTIATE_TEST_SUITE_P(Table, TranscriptQuoting,
                         ::testing::Values(quotecase{"", "\"\""}, quotecase{"SCORE 1000", "\"SCORE 1000\""},
                                           quotecase{"say \"hi\"", "\"say \\\"hi\\\"\""},
                                           quotecase{"C:\\PICS", "\"C:\\\\PICS\""},
                                           quotecase{"\\\"", "\"\\\\\\\"\""},
                                           quotecase{"  LEVEL  ", "\"  LEVEL  \""},
                                           quotecase{"A\n0.000 exit 0\n.GRF", "\"A\\n0.000 exit 0\\n.GRF\""},
                                           quotecase{"a\tb\rc", "\"a\\tb\\x0Dc\""},
                                           quotecase{"\x01\x1B\x7F~", "\"\\x01\\x1B\\x7F~\""},
                                           quotecase{"caf\xC3\xA9", "\"caf\xC3\xA9\""}));

TEST(Transcript, LinesCarryTheClockWithThreeDecimals) {
  pc::useendlessheadless();
  support::scratch dir;
  ASSERT_TRUE(pc::opentranscript((dir / "t.txt").string()));
  pc::transcripttext(319, 339, 1, "NO \"GRF\" FILE");
  delay(1234);
  // One unit is 18/100 of a 54.925 ms tick, about 9.887 ms, so the clock goes from 1234 to
  // 1243.887.
  pc::waitmusicunits(1);
  pc::transcriptline("speaker on 1193");
  pc::transcripttext(-5, 0, 4, "");
  pc::transcriptclose();
  EXPECT_EQ(support::readfile(dir / "t.txt"),
            "0.000 text 319 339 1 \"NO \\\"GRF\\\" FILE\"\n"
            "1243.887 speaker on 1193\n"
            "1243.887 text -5 0 4 \"\"\n");
  // Without a transcript nothing is written and nothing breaks.
  pc::transcriptline("nowhere");
}

}  // namespace

// The page's address arguments (tests/browser/pageargs.js): options that
// have no meaning in a page are refused with the message on the page, and
// nothing makes the browser ask for input in a dialog, as reading standard
// input or a terminal would.
//
// Needs the built site in TILVEN_WEB_SITE and `npm ci` in tests/browser, as
// the other browser tests; skipped without them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

TEST(PageArguments, OptionsWithNoMeaningInThePageAreRefusedOnThePage) {
  const char* site = std::getenv("TILVEN_WEB_SITE");
  if (!site || !*site) GTEST_SKIP() << "TILVEN_WEB_SITE is not set (scripts/test.sh sets it)";
  const struct {
    const char* arg;
    const char* message;
  } cases[] = {
      {"--script=/dev/stdin", "--script /dev/stdin: the page reads a script only from a file of its own"},
      {"--script=/dev/tty", "--script /dev/tty: the page reads a script only from a file of its own"},
      {"--headless", "--headless has no meaning in the page"},
      {"--wav=a.wav", "--wav has no meaning in the page"},
      {"--own-pictures", "--own-pictures has no meaning in the page"},
      {"--bogus", "unknown option '--bogus'"},  // any refusal shows on the page
  };
  std::vector<std::string> argv = {"/usr/bin/env", "node", "pageargs.js", site};
  for (const auto& c : cases) argv.push_back(c.arg);
  support::outcome r = support::run(TILVEN_SOURCE_DIR "/tests/browser", argv, {120});
  ASSERT_EQ(r.status, 0) << r.err;
  const int n = static_cast<int>(std::size(cases));
  EXPECT_EQ(support::count(r.out, "\"dialogs\":[]"), n) << r.out;
  EXPECT_EQ(support::count(r.out, "\"status\":2"), n) << r.out;
  for (const auto& c : cases)
    EXPECT_NE(r.out.find("\"" + std::string(c.arg) + "\":{\"dialogs\":[],\"ended\":\"tilven: " + c.message),
              std::string::npos)
        << c.arg << "\n" << r.out;
}

}  // namespace

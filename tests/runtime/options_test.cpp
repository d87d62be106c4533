// The command line: what is ours (--options, anywhere) and what is the
// game's, and how a wrong option ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/options.h"
#include "process.h"

namespace {

bool parse(std::vector<std::string> args, pc::Options& o, std::string& error) {
  args.insert(args.begin(), "tilven");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return pc::parseoptions(static_cast<int>(args.size()), argv.data(), o, error);
}

TEST(Options, GameArgumentsKeepTheirOrderWithOptionsTakenOut) {
  pc::Options o;
  std::string error;
  ASSERT_TRUE(parse({"--headless", "K", "--seed", "42", "extra", "--script=s.txt"}, o, error));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.gameargs, (std::vector<std::string>{"K", "extra"}));
  ASSERT_TRUE(o.seed.has_value());
  EXPECT_EQ(*o.seed, 42u);
  EXPECT_EQ(o.script, "s.txt");
}

TEST(Options, EveryOptionLandsInItsField) {
  pc::Options o;
  std::string error;
  ASSERT_TRUE(parse({"--screenshot", "a.png", "--transcript", "t.txt", "--wav", "w.wav",
                     "--lpt1", "/tmp/p1", "--lpt2", "p2", "--adapter", "cga", "--no-mouse",
                     "--scale", "3", "--fullscreen", "--help", "--version", "--seed", "0"},
                    o, error))
      << error;
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_EQ(o.transcript, "t.txt");
  EXPECT_EQ(o.wav, "w.wav");
  EXPECT_EQ(o.lpt1.value_or(""), "/tmp/p1");
  EXPECT_EQ(o.lpt2.value_or(""), "p2");
  EXPECT_EQ(o.adapter, "cga");
  EXPECT_TRUE(o.nomouse);
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
  EXPECT_EQ(o.seed.value_or(99), 0u);
  EXPECT_TRUE(o.gameargs.empty());
}

TEST(Options, DefaultsWithoutOptions) {
  pc::Options o;
  std::string error;
  ASSERT_TRUE(parse({}, o, error));
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.adapter, "vga");
  EXPECT_FALSE(o.seed.has_value());
  EXPECT_FALSE(o.lpt1.has_value());
  EXPECT_EQ(o.scale, 0);
  EXPECT_FALSE(o.nomouse);
}

struct badcase {
  std::vector<std::string> args;
  const char* mentions;  // the error names what is wrong
};

class BadOptions : public ::testing::TestWithParam<badcase> {};

TEST_P(BadOptions, AreRefusedWithAMessage) {
  pc::Options o;
  std::string error;
  EXPECT_FALSE(parse(GetParam().args, o, error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line only";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadOptions,
    ::testing::Values(badcase{{"--bogus"}, "--bogus"}, badcase{{"--"}, "--"},
                      badcase{{"--script"}, "--script"},
                      badcase{{"--script", "--headless"}, "--script"},
                      badcase{{"--transcript="}, "--transcript"},
                      badcase{{"--seed", "x"}, "--seed"}, badcase{{"--seed", "-1"}, "--seed"},
                      badcase{{"--seed", "4294967296"}, "--seed"},
                      badcase{{"--scale", "0"}, "--scale"}, badcase{{"--scale", "2x"}, "--scale"},
                      badcase{{"--headless=yes"}, "--headless"},
                      badcase{{"--Headless"}, "--Headless"}));

// As a process: the same errors end it with status 2, one line saying what
// is wrong and one pointing at --help, on standard error only.
class BadCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLine, ExitsWithStatusTwoAndAHint) {
  runtest::scratch dir("badline");
  runtest::spill(dir / "bad.txt", "key enter\nwiggle 3\n");
  runtest::outcome r = runtest::tilven(dir.dir, GetParam());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  auto err = runtest::lines(r.err);
  ASSERT_EQ(err.size(), 2u) << r.err;
  EXPECT_EQ(err[0].rfind("tilven: ", 0), 0u) << err[0];
  EXPECT_NE(err[1].find("--help"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLine,
    ::testing::Values(std::vector<std::string>{"--headless", "--frobnicate"},
                      std::vector<std::string>{"--headless", "--script"},
                      std::vector<std::string>{"--headless", "--seed", "many"},
                      std::vector<std::string>{"--headless", "--adapter", "tandy"},
                      std::vector<std::string>{"--headless", "--script", "missing.txt"},
                      std::vector<std::string>{"--headless", "--script", "bad.txt"},
                      std::vector<std::string>{"--headless", "--script", "."}));

TEST(CommandLine, BadScriptLineIsNamedByFileAndLine) {
  runtest::scratch dir("badscript");
  runtest::spill(dir / "bad.txt", "# a comment\n\nkey enter\nwiggle 3\n");
  runtest::outcome r = runtest::tilven(dir.dir, {"--headless", "--script", "bad.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("bad.txt:4: "), std::string::npos) << r.err;
}

TEST(CommandLine, HelpAndVersionPrintAndExitZero) {
  runtest::scratch dir("help");
  runtest::outcome help = runtest::tilven(dir.dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* word : {"usage: tilven", "--headless", "--script", "--screenshot",
                           "--transcript", "--wav", "--lpt1", "--seed", "--adapter", "--no-mouse",
                           "--scale", "--fullscreen", "Esc", "  K  ", "grfmake", "printpreview"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  runtest::outcome version = runtest::tilven(dir.dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tilven " TILVEN_VERSION "\n");
  // Help wins over running: no window opens, nothing else happens.
  runtest::outcome both = runtest::tilven(dir.dir, {"--headless", "--help", "C"});
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.out, help.out);
}

}  // namespace

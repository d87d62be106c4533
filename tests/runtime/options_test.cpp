// The command line: what is ours (--options, anywhere) and what is the
// game's, and how a wrong option ends the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/options.h"
#include "support/files.h"
#include "support/run.h"

namespace {

// Runs the parser on args as a C main would get them. The program name goes in first, because the
// insertion moves the strings and would leave pointers taken earlier dangling. args is a copy, so
// those pointers hold until the return. The closing null is not counted: {"--seed", "42"} gives a
// count of 3 and four pointers.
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
  // Both ways of giving a value are mixed with game arguments here. 42 must be consumed as the
  // seed: if it were left over, it would turn up between "K" and "extra" in gameargs.
  ASSERT_TRUE(parse({"--headless", "K", "--seed", "42", "extra", "--script=s.txt"}, o, error));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.gameargs, (std::vector<std::string>{"K", "extra"}));
  // An ASSERT, since the next check dereferences the optional, which is undefined when it is
  // empty.
  ASSERT_TRUE(o.seed.has_value());
  EXPECT_EQ(*o.seed, 42u);
  EXPECT_EQ(o.script, "s.txt");
}

TEST(Options, EveryOptionLandsInItsField) {
  pc::Options o;
  std::string error;
  // The values differ from the defaults checked in DefaultsWithoutOptions (cga against vga, scale
  // 3 against 0), so an option that is accepted but not stored fails here.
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
  // Seed 0 is a real seed and not the same as none. The fallback 99 differs from the expected
  // value, so an unset seed gives 99 and fails.
  EXPECT_EQ(o.seed.value_or(99), 0u);
  // Empty only if each value word was taken by its option and none fell through to the game.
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
  // 0 means that no scale was given. It cannot be typed, as the table of BadOptions has --scale 0
  // refused.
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
  // BadCommandLine counts exactly two lines on standard error, the error and the hint, so a line
  // break inside the message would upset that count.
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line only";
}

// The less obvious rows: an option that follows is not taken as the value of --script, and an
// empty value after = counts as missing. 4294967296 is 2 to the power 32, one more than 32
// unsigned bits hold. "2x" starts as a number but does not end as one, a flag takes no =value,
// names are case-sensitive, and the two picture options exclude each other.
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
                      badcase{{"--Headless"}, "--Headless"}, badcase{{"--pictures"}, "--pictures"},
                      badcase{{"--pictures", "p", "--own-pictures"}, "--own-pictures"}));

// As a process: the same errors end it with status 2, one line saying what
// is wrong and one pointing at --help, on standard error only.
class BadCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLine, ExitsWithStatusTwoAndAHint) {
  support::scratch dir("badline");
  // Serves two rows of the table: as a script whose second line is no command, and as a plain file
  // given to --pictures, which needs a folder.
  support::writefile(dir / "bad.txt", "key enter\nwiggle 3\n");
  support::outcome r = support::tilven(dir, GetParam());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  auto err = support::lines(r.err);
  // Stops here on any other count, because err[0] and err[1] are indexed below.
  ASSERT_EQ(err.size(), 2u) << r.err;
  // rfind with position 0 can match only at the start, so this tests for a prefix.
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
                      std::vector<std::string>{"--headless", "--script", "."},
                      std::vector<std::string>{"--headless", "--pictures", "no/such/folder"},
                      std::vector<std::string>{"--headless", "--pictures", "bad.txt"}));

// Every option of the table is in the option table of docs/options.md and
// in the manual page, with the word for its value, and neither names an
// option the table does not have.
TEST(Options, TheTableIsTheDocumentedOne) {
  // Each source is reduced to strings such as "--name WORD", or "--name" for a flag. As sets they
  // compare without regard to order or repeats.
  std::set<std::string> documented, inmanual;
  // The second group keeps its leading blank, so name and value word are simply joined further
  // down.
  const std::regex docoption("`--([a-z0-9-]+)( [A-Z]+)?`");
  for (const std::string& line : support::lines(support::readfile(TILVEN_SOURCE_DIR "/docs/options.md"))) {
    if (line.rfind("| `--", 0) != 0) continue;
    // The first cell of the row. The bar that opens the line has no blank before it and is not
    // found, so the cut falls at the next one, and options mentioned in the description are not
    // counted.
    const std::string first = line.substr(0, line.find(" | "));
    for (std::sregex_iterator m(first.begin(), first.end(), docoption), end; m != end; ++m)
      documented.insert("--" + (*m)[1].str() + (*m)[2].str());
  }
  // The headings of the manual's option list: .B, .BI, .BR lines.
  const std::regex manoption(R"(\\-\\-([a-z0-9\\-]+)(?: "? ?([A-Z]+))?)");
  for (const std::string& line : support::lines(support::readfile(TILVEN_SOURCE_DIR "/share/tilven.6"))) {
    if (line.rfind(".B", 0) != 0) continue;
    for (std::sregex_iterator m(line.begin(), line.end(), manoption), end; m != end; ++m) {
      std::string name = (*m)[1].str();
      // The manual writes a hyphen as \- and the pattern lets the backslashes into the name:
      // no\-mouse becomes no-mouse once they are erased one by one.
      for (size_t at; (at = name.find('\\')) != std::string::npos;) name.erase(at, 1);
      // Here the blank lies outside the second group, unlike in docoption, and has to be put back.
      inmanual.insert("--" + name + ((*m)[2].matched ? " " + (*m)[2].str() : ""));
    }
  }
  std::set<std::string> table;
  for (const pc::OptionRow& row : pc::optiontable())
    table.insert(std::string("--") + row.name + (row.value ? std::string(" ") + row.value : ""));
  // Equality works both ways: an undocumented option fails, and so does a documented one that the
  // table lacks.
  EXPECT_EQ(documented, table);
  EXPECT_EQ(inmanual, table);
}

// A row's value word, flags and field must fit: a row that does not would
// be listed by --help and then ignored by the run.
TEST(Options, EveryRowFitsItsField) {
  // An empty string means that the row fits.
  for (const pc::OptionRow& row : pc::optiontable()) EXPECT_EQ(pc::optionrowproblem(row), "");

  struct misfit {
    pc::OptionRow row;
    const char* says;
  };
  // Each row breaks one rule, and says is a piece of the message expected for it. The pointers at
  // the end of a row choose the member of Options that receives the value, and exactly one may be
  // set: "two-fields" sets script and lpt1, hence "not 2".
  const misfit misfits[] = {
      {{"number-as-flag", "N", "", 0, &pc::Options::headless, nullptr, nullptr, nullptr}, "a flag takes no value"},
      {{"no-field", "FILE", "", pc::output, nullptr, nullptr, nullptr, nullptr}, "exactly one field"},
      {{"two-fields", "FILE", "", 0, nullptr, &pc::Options::script, &pc::Options::lpt1, nullptr}, "not 2"},
      {{"no-word", nullptr, "", 0, nullptr, &pc::Options::script, nullptr, nullptr}, "names no value word"},
      {{"flag-output", nullptr, "", pc::output, &pc::Options::headless, nullptr, nullptr, nullptr}, "for a path"},
      {{"appended-only", "PATH", "", pc::appended, nullptr, nullptr, &pc::Options::lpt1, nullptr},
       "appended is said of an output"},
  };
  for (const misfit& m : misfits) {
    const std::string problem = pc::optionrowproblem(m.row);
    // The message has to open with the option's own name, so that a bad row can be found in the
    // table.
    EXPECT_EQ(problem.rfind(std::string("--") + m.row.name + ": ", 0), 0u) << problem;
    EXPECT_NE(problem.find(m.says), std::string::npos) << problem;
  }
}

TEST(CommandLine, BadScriptLineIsNamedByFileAndLine) {
  support::scratch dir("badscript");
  support::writefile(dir / "bad.txt", "# a comment\n\nkey enter\nwiggle 3\n");
  support::outcome r = support::tilven(dir, {"--headless", "--script", "bad.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("bad.txt:4: "), std::string::npos) << r.err;
}

TEST(CommandLine, HelpAndVersionPrintAndExitZero) {
  support::scratch dir("help");
  support::outcome help = support::tilven(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* word : {"usage: tilven", "Esc", "  K  ", "grfmake", "printpreview", "vga, ega"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  for (const pc::OptionRow& row : pc::optiontable()) {
    // The blank at the end keeps a longer word with the same beginning from passing for this
    // option or its value word.
    const std::string shown = std::string("  --") + row.name + (row.value ? std::string(" ") + row.value : "") + " ";
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
  support::outcome version = support::tilven(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tilven " TILVEN_VERSION "\n");
  // Help wins over running: no window opens, nothing else happens.
  support::outcome both = support::tilven(dir, {"--headless", "--help", "C"});
  EXPECT_EQ(both.status, 0);
  // The same text as plain --help, to the byte, so the other arguments added no output.
  EXPECT_EQ(both.out, help.out);
}

}  // namespace

namespace {

// --pictures DIR plays DIR as if started there: the picker lists its files,
// while the files named on the command line and in the script stay in the
// folder the program was started in.
TEST(CommandLine, PicturesPlaysTheFolderAndKeepsOutputsWhereItWasStarted) {
  support::scratch dir("pictures");
  std::filesystem::create_directory(dir / "pics");
  // The only picture within reach: the starting folder has none, so "CAT" in the transcript must
  // come from the picker reading pics.
  std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "CAT.GRF", dir / "pics/CAT.GRF");
  // The shot is taken from inside the script, while pics is being played, and its relative name
  // must still lead to the starting folder.
  support::writefile(dir / "s.txt", "key space\nwait 100\nshot menu.png\n");
  support::outcome r = support::tilven(dir, {"--headless", "--no-mouse", "--pictures", "pics", "--script",
                                                 "s.txt", "--transcript", "t.txt", "--screenshot", "end.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(support::readfile(dir / "t.txt").find("\"CAT\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "menu.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "end.png"));
  // The one file is the CAT.GRF copied above. An output resolved against pics would raise the
  // count.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir / "pics")) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "nothing written among the pictures";
}

// --own-pictures makes the player's folder on first use with the shipped
// pictures in it; a folder that is there already is the player's and is
// left alone: no picture comes back, none is replaced.
TEST(CommandLine, OwnPicturesFolderIsMadeOnceWithTheShippedPictures) {
  support::scratch dir("ownpictures");
  // Changes the environment of the whole test process until the unsetenv at the end. The checks
  // between are EXPECTs, which go on after a failure. An ASSERT would return early and leave the
  // variable set for later tests. The data folder does not exist yet, so the first run has to make
  // the whole path.
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  const std::filesystem::path own = dir / "data/tilven/pictures";
  support::outcome first = support::tilven(dir, {"--headless", "--own-pictures"});
  EXPECT_EQ(first.status, 0) << first.err;
  int shipped = 0;
  for (const auto& e : std::filesystem::directory_iterator(TILVEN_IMAGES_DIR)) {
    const std::string ext = e.path().extension().string();
    // Only these two endings, in capitals, count as shipped pictures; other files in the folder
    // are passed over.
    if (ext != ".GRF" && ext != ".PCX") continue;
    shipped++;
    EXPECT_EQ(support::readfile(own / e.path().filename()), support::readfile(e.path())) << e.path();
  }
  // Without this, an images folder with no pictures would pass with nothing compared.
  EXPECT_GT(shipped, 0);

  // One picture deleted and one file with text that is no picture: if the second run copied again,
  // the first would come back or the second would be overwritten.
  std::filesystem::remove(own / "LAKE.GRF");
  support::writefile(own / "TILVEN.GRF", "the player's own");
  support::outcome again = support::tilven(dir, {"--headless", "--own-pictures"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_FALSE(std::filesystem::exists(own / "LAKE.GRF"));
  EXPECT_EQ(support::readfile(own / "TILVEN.GRF"), "the player's own");
  unsetenv("XDG_DATA_HOME");
}

}  // namespace

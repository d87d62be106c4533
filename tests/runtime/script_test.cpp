// Script files: every kind of line, what it is taken apart into, and the
// messages for lines that make no sense.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script.h"

namespace {

using pc::ScriptLine;
using pc::ScriptOp;

// Feeds script text to pc::parsescript and checks the list of ScriptLine records or the error
// message that comes back. Texts that should parse mostly go through parsed(), which reports a
// failure with the parser's message and hands over the records; tests of wrong lines call the
// parser directly and look at the error. One source line may give no record, one or several, so
// the tests compare the number of records before they index into them.
std::vector<ScriptLine> parsed(const std::string& text) {
  std::vector<ScriptLine> out;
  std::string error;
  EXPECT_TRUE(pc::parsescript(text, "s.txt", out, error)) << error;
  return out;
}

// The word is a BIOS key word: scan code in the high byte, character in the low one. "key v" is
// 0x2F76, scan code 0x2F and 'v' 0x76; arrows and function keys have 0 as their character.
struct keycase {
  const char* line;
  uint16_t word;
};

class ScriptKeys : public ::testing::TestWithParam<keycase> {};

TEST_P(ScriptKeys, GiveTheirBiosWord) {
  auto lines = parsed(GetParam().line);
  // Stops here on a wrong count, since lines[0] would not exist in an empty list.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].op, ScriptOp::Key);
  EXPECT_EQ(lines[0].key, GetParam().word) << GetParam().line;
}

// Key names ignore case (esc, ESC), but a single character keeps it: v and V share scan code 0x2F
// and differ in the low byte. A lone digit is the character, so 7 gives 0x0837, while 0x
// introduces the whole word. After "key" a # is a key and starts no comment. The last case shows
// that extra blanks and a trailing carriage return are dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptKeys,
    ::testing::Values(keycase{"key esc", 0x011B}, keycase{"key enter", 0x1C0D},
                      keycase{"key space", 0x3920}, keycase{"key tab", 0x0F09},
                      keycase{"key backspace", 0x0E08}, keycase{"key up", 0x4800},
                      keycase{"key down", 0x5000}, keycase{"key left", 0x4B00},
                      keycase{"key right", 0x4D00}, keycase{"key home", 0x4700},
                      keycase{"key end", 0x4F00}, keycase{"key pgup", 0x4900},
                      keycase{"key pgdn", 0x5100}, keycase{"key ins", 0x5200},
                      keycase{"key del", 0x5300}, keycase{"key f1", 0x3B00},
                      keycase{"key f10", 0x4400}, keycase{"key ESC", 0x011B},
                      keycase{"key v", 0x2F76}, keycase{"key V", 0x2F56}, keycase{"key 7", 0x0837},
                      keycase{"key &", 0x0826}, keycase{"key ?", 0x353F}, keycase{"key #", 0x0423},
                      keycase{"key 0x2F56", 0x2F56}, keycase{"key 0x1e00", 0x1E00},
                      keycase{"  key   q  \r", 0x1071}));

TEST(Script, TypeGivesOneKeyLinePerCharacterBlanksIncluded) {
  auto lines = parsed("type Hi 2!\n");
  std::vector<uint16_t> words;
  for (auto& l : lines) words.push_back(l.key);
  // The blank inside the text is a key as well (0x3920), and shifted characters carry the scan
  // code of their key: '!' is 0x0221, on the key of '1'.
  EXPECT_EQ(words, (std::vector<uint16_t>{0x2348, 0x1769, 0x3920, 0x0332, 0x0221}));
}

TEST(Script, MouseLinesAndTheirExpansions) {
  auto lines = parsed(
      "move 10 20\n"
      "press left\n"
      "release right 5 6\n"
      "click middle\n"
      "click left 300 100\n"
      "mouse 20\n"
      "mouse 6 7 8\n");
  struct want {
    ScriptOp op;
    unsigned button;
    int x, y;
  };
  // Seven source lines give eleven records. A position on press, release or click becomes a Move
  // of its own in front, so "click left 300 100" is Move, Press, Release. Buttons are bits: left
  // 1, right 2, middle 4.
  std::vector<want> expect = {
      {ScriptOp::Move, 0, 10, 20},     {ScriptOp::Press, 1, 0, 0},
      {ScriptOp::Move, 2, 5, 6},       {ScriptOp::Release, 2, 0, 0},
      {ScriptOp::Press, 4, 0, 0},      {ScriptOp::Release, 4, 0, 0},
      {ScriptOp::Move, 1, 300, 100},   {ScriptOp::Press, 1, 0, 0},
      {ScriptOp::Release, 1, 0, 0},    {ScriptOp::Mouse, 0, 0, 0},
      {ScriptOp::Mouse, 0, 7, 8},
  };
  ASSERT_EQ(lines.size(), expect.size());
  for (size_t i = 0; i < expect.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].op, expect[i].op);
    // Button counts only for Press and Release, and x and y only for the other kinds; the button
    // numbers in the Move rows are not compared.
    if (expect[i].op == ScriptOp::Press || expect[i].op == ScriptOp::Release) {
      EXPECT_EQ(lines[i].button, expect[i].button);
    } else {
      EXPECT_EQ(lines[i].x, expect[i].x);
      EXPECT_EQ(lines[i].y, expect[i].y);
    }
  }
  EXPECT_EQ(lines[9].bits, 20u);
  // The flag tells a mouse line without a position from one that names 0 0, as x and y are 0 in
  // both.
  EXPECT_FALSE(lines[9].position);
  EXPECT_EQ(lines[10].bits, 6u);
  EXPECT_TRUE(lines[10].position);
}

TEST(Script, WaitShotCommentsAndBlankLines) {
  auto lines = parsed("# start\n\n   \nwait 250\n#key esc\nshot out/a.png\nwait 0\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].op, ScriptOp::Wait);
  EXPECT_EQ(lines[0].ms, 250);
  EXPECT_EQ(lines[0].source, 4);
  EXPECT_EQ(lines[1].op, ScriptOp::Shot);
  EXPECT_EQ(lines[1].file, "out/a.png");
  // A wait of 0 is kept as a record and not dropped.
  EXPECT_EQ(lines[2].ms, 0);
}

struct badline {
  const char* line;
  const char* mentions;
};

class BadScriptLines : public ::testing::TestWithParam<badline> {};

TEST_P(BadScriptLines, NameFileLineAndProblem) {
  std::vector<ScriptLine> out;
  std::string error;
  // The wrong line is the third, behind a good line and a comment, so the number in the message
  // must count both.
  std::string text = std::string("key enter\n# fine so far\n") + GetParam().line + "\nkey esc\n";
  EXPECT_FALSE(pc::parsescript(text, "play.txt", out, error));
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(error.rfind("play.txt:3: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// Command words are case-sensitive, unlike key names: "Key enter" is refused. 0x10000 is one more
// than 16 bits hold, and "mouse 1 2" fails because a position needs both X and Y. Where the number
// of words is wrong, the message has to name the command.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScriptLines,
    ::testing::Values(badline{"jump 3", "jump"}, badline{"key", "key"},
                      badline{"key escape", "escape"}, badline{"key f11", "f11"},
                      badline{"key 0x", "0x"}, badline{"key 0x10000", "0x10000"},
                      badline{"key 0xZZ", "0xZZ"}, badline{"key a b", "key"},
                      badline{"type", "type"}, badline{"move 1", "move"},
                      badline{"move a b", "move"}, badline{"press", "press"},
                      badline{"press thumb", "press"}, badline{"click left 1", "click"},
                      badline{"release left 1 y", "release"}, badline{"mouse", "mouse"},
                      badline{"mouse x", "mouse"}, badline{"mouse 1 2", "mouse"},
                      badline{"wait", "wait"}, badline{"wait -5", "wait"},
                      badline{"wait 1.5", "wait"}, badline{"shot", "shot"},
                      badline{"shot a b", "shot"}, badline{"Key enter", "Key"}));

TEST(Script, EmptyTextIsAnEmptyScript) { EXPECT_TRUE(parsed("").empty()); }

TEST(Script, AByteOrderMarkAtTheStartIsSkipped) {
  auto lines = parsed("\xEF\xBB\xBFkey esc\r\nwait 5\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].key, 0x011B);
  // Anywhere else it is not a blank and the line is wrong.
  std::vector<ScriptLine> out;
  std::string error;
  EXPECT_FALSE(pc::parsescript("key esc\n\xEF\xBB\xBFkey esc\n", "s.txt", out, error));
  EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << error;
}

// A NUL, a line past the limit and a value out of range each name the line
// and say what is allowed; a huge line is refused without being read whole.
TEST(Script, NulLongLinesAndRangesAreNamedWithTheLine) {
  struct bad {
    // A std::string with an explicit length, because a C string would end at the NUL: the first
    // case is 19 bytes, with the NUL as the 14th.
    std::string text;
    const char* error;
  };
  // Ten megabytes of text on one line, far past the limit of 4096 bytes.
  const std::string huge = "type " + std::string(10u << 20, 'a') + "\n";
  // 86400001 and 65536 are each one past the largest value allowed; 86400000 ms is 24 hours.
  const bad cases[] = {
      {std::string("key enter\nkey\0 esc\n", 19), "s.txt:2: a NUL byte in the line"},
      {"# note\n" + huge, "s.txt:2: the line is longer than 4096 bytes"},
      {"wait 86400001\n", "s.txt:1: 'wait' needs milliseconds as a whole number from 0 to 86400000"},
      {"move 1 70000\n", "s.txt:1: 'move' needs X and Y as whole numbers from -32768 to 65535"},
      {"mouse 65536\n", "s.txt:1: 'mouse' needs the event bits (a whole number from 0 to 65535)"},
  };
  for (const bad& c : cases) {
    std::vector<ScriptLine> out;
    std::string error;
    EXPECT_FALSE(pc::parsescript(c.text, "s.txt", out, error));
    // Only the start of the message is fixed, and at most 200 characters are printed on a failure
    // so that a huge line cannot flood the output.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error.substr(0, 200);
  }
  // The longest line allowed still parses.
  EXPECT_EQ(parsed("type " + std::string(pc::maxscriptline - 5, 'b')).size(), pc::maxscriptline - 5);
}

}  // namespace

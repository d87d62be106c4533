// Whole headless runs of the real program: how they end, what they leave
// behind, and that the game sees only its own arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pngread.h"
#include "support/run.h"
#include "support/transcript.h"

namespace {

using stamped = support::event;
stamped stamp(const std::string& line) { return support::stamped(line); }

TEST(HeadlessRun, EndsAfterTheScriptsFinalWait) {
  support::scratch dir("end");
  support::writefile(dir / "s.txt", "wait 12000\nshot mid.png\nwait 3000\n");
  auto r = support::tilven(dir, {"--headless", "--script", "s.txt", "--transcript", "t.txt",
                                     "--screenshot", "end.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = support::lines(support::readfile(dir / "t.txt"));
  ASSERT_GE(lines.size(), 2u);
  stamped last = stamp(lines.back()), before = stamp(lines[lines.size() - 2]);
  EXPECT_EQ(before.text, "end of script");
  EXPECT_EQ(last.text, "exit 0");
  EXPECT_EQ(last.ms, before.ms);
  // The run ends at the first check for input after the wait: at 15 s, or
  // when the note or pause the game is in at that moment is over.
  EXPECT_GE(last.ms, 15000.0);
  EXPECT_LT(last.ms, 18000.0);
  // Every line is stamped with three decimals, in order of time.
  double previous = 0;
  for (const std::string& l : lines) {
    size_t dot = l.find('.');
    ASSERT_NE(dot, std::string::npos) << l;
    EXPECT_EQ(l[dot + 4], ' ') << l;
    stamped s = stamp(l);
    EXPECT_GE(s.ms, previous) << l;
    previous = s.ms;
  }
  uint32_t w = 0, h = 0;
  EXPECT_TRUE(support::pngsize(support::readfile(dir / "mid.png"), w, h));
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 350u);
  EXPECT_TRUE(support::pngsize(support::readfile(dir / "end.png"), w, h));
}

TEST(HeadlessRun, WithoutAScriptEndsAtTheFirstIdleCheck) {
  support::scratch dir("noscript");
  auto r = support::tilven(dir, {"--headless", "--transcript", "t.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = support::lines(support::readfile(dir / "t.txt"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(stamp(lines[lines.size() - 2]).text, "end of script");
  EXPECT_EQ(stamp(lines.back()).text, "exit 0");
}

TEST(HeadlessRun, TheGameSeesItsLetterWhereverTheOptionsStand) {
  // The letter C asks for the 320x200 mode, whose screenshot shows it.
  for (auto args : {std::vector<std::string>{"--headless", "c", "--screenshot", "s.png"},
                    std::vector<std::string>{"--screenshot", "s.png", "--headless", "CGA"}}) {
    support::scratch dir("letter");
    auto r = support::tilven(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(support::pngsize(support::readfile(dir / "s.png"), w, h));
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 200u);
  }
}

TEST(HeadlessRun, TheSameScriptGivesTheSameTranscript) {
  support::scratch dir("same");
  support::writefile(dir / "s.txt", "wait 9000\nkey enter\nwait 700\nkey down\nwait 400\nkey esc\nwait 500\n");
  std::string first;
  for (int run = 0; run < 2; run++) {
    auto r = support::tilven(dir, {"--headless", "--no-mouse", "--seed", "7", "--script",
                                       "s.txt", "--transcript", "t.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string t = support::readfile(dir / "t.txt");
    EXPECT_NE(t.find(" text "), std::string::npos);
    if (run == 0) first = t;
    else EXPECT_EQ(t, first);
  }
}

TEST(HeadlessRun, AKeyNobodyReadsEndsTheRunInsteadOfHanging) {
  // With the mouse in use the menu listens to the mouse only; the Enter that
  // waits then blocks the rest of the script for ever.
  support::scratch dir("stuck");
  support::writefile(dir / "s.txt", "wait 9000\nkey enter\nwait 600\nkey enter\nkey enter\n");
  auto r = support::tilven(dir, {"--headless", "--script", "s.txt", "--transcript", "t.txt"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("stuck"), std::string::npos) << r.err;
  auto lines = support::lines(support::readfile(dir / "t.txt"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(stamp(lines[lines.size() - 2]).text, "stuck");
  EXPECT_EQ(stamp(lines.back()).text, "exit 3");
}

TEST(HeadlessRun, GraphicsThatCannotStartStillEndThroughTheExitLine) {
  support::scratch dir("nographics");
  auto r = support::tilven(dir, {"--headless", "--adapter", "none", "--transcript", "t.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "GRAPHICS ERROR : -2\n");
  auto lines = support::lines(support::readfile(dir / "t.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(stamp(lines.back()).text, "exit 1");
}

}  // namespace

// Whole puzzles played by the real game, headless, through scripts: from the
// title through the menus and the start prompt to the banner, by keyboard
// and by mouse, with the score that the planned exchanges must give.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/planner.h"
#include "support/run.h"

namespace {

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override { dir.addpicture("TILVEN.GRF"); }

  support::game run(const std::string& script, unsigned seed, std::vector<std::string> extra = {}) {
    extra.insert(extra.begin(), {"--seed", std::to_string(seed), "--screenshot", "end.png"});
    support::game r = support::play(dir, script, extra);
    transcript = r.transcript;
    texts = r.texts;
    return r;
  }

  bool shown(const std::string& text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // The status lines drawn, in order.
  std::vector<std::string> statuslines() const {
    std::vector<std::string> out;
    for (const std::string& t : texts)
      if (t.find("SCORE =") != std::string::npos || t.find("SCORE=") != std::string::npos) out.push_back(t);
    return out;
  }
  static std::string banner(int level, int score) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "LEVEL %1d, SCORE %4d", level + 1, score);
    return buf;
  }
  static std::string status(int score, int level, int swaps, const char* views) {
    char buf[80];
    std::snprintf(buf, sizeof buf,
                  "     SCORE =%4d       LEVEL =%2d      SWAPS =%3d      VIEWS =%3s     ", score,
                  level + 1, swaps, views);
    return buf;
  }

  support::scratch dir;
  std::string transcript;
  std::vector<std::string> texts;
};

struct puzzlecase {
  uint8_t level;
  bool mouse;
  unsigned seed;
  bool wrongfirst;  // one exchange that costs 10 before solving
};

class WholePuzzle : public GameRun, public ::testing::WithParamInterface<puzzlecase> {};

TEST_P(WholePuzzle, EndsOnTheBannerWithThePlannedScore) {
  const puzzlecase& k = GetParam();
  plan::board b = plan::scrambled(dir, k.seed, "V", k.level);
  ASSERT_FALSE(b.piece == b.home) << "the scramble left the board whole";
  plan::player p(b, k.mouse);
  p.raw(plan::opening(k.mouse, k.level));
  int charge = 0;
  if (k.wrongfirst) {
    int a = 0, c = 0;
    ASSERT_TRUE(p.wrongpair(&a, &c));
    charge += p.exchange(a, c);
    ASSERT_EQ(charge, 10);
  }
  p.solve();
  ASSERT_TRUE(p.solved());

  // A mouse event is only seen at the check after the one that delivers
  // it, so the script lasts a little beyond its last line.
  auto r = run(p.lines() + "wait 50\n", k.seed, k.mouse ? std::vector<std::string>{} : std::vector<std::string>{"--no-mouse"});
  EXPECT_EQ(r.status, 0);
  int score = 1000 - charge;
  EXPECT_NE(transcript.find("text 319 0 2 \"" + banner(k.level, score) + "\""), std::string::npos)
      << transcript.substr(transcript.size() > 3000 ? transcript.size() - 3000 : 0);
  auto lines = statuslines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), status(1000, k.level, 0, "***"));
  EXPECT_EQ(lines.back(), status(score, k.level, p.exchanges(), "***"));
  EXPECT_NE(transcript.find("end of script"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, WholePuzzle,
    ::testing::Values(puzzlecase{0, false, 3, false}, puzzlecase{1, false, 7, true},
                      puzzlecase{2, false, 11, false}, puzzlecase{3, false, 5, true},
                      puzzlecase{4, false, 9, false}, puzzlecase{0, true, 8, true},
                      puzzlecase{1, true, 4, false}, puzzlecase{4, true, 6, true}));

}  // namespace

namespace {

TEST_F(GameRun, ViewsAreFreeAtKidsAndChargedAfterTheThirdAtNovice) {
  struct {
    uint8_t level;
    std::vector<std::string> views;  // the views text after each view
    int score;
  } cases[] = {
      {0, {"***", "***", "***", "***", "***"}, 1000},
      {1, {" **", "  *", "  3", "  4", "  5"}, 980},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(int(k.level));
    plan::board b = plan::scrambled(dir, 21, "V", k.level);
    // Four views, then a fifth while a first square is selected: the status
    // line it draws counts that selection as an exchange already.
    plan::player q(b, false);
    q.raw(plan::opening(false, k.level));
    for (int i = 0; i < 4; i++) q.view();
    int a = 0, c = 0;
    ASSERT_TRUE(q.wrongpair(&a, &c));
    q.exchange(a, c, q.viewlines());
    q.solve();
    auto r = run(q.lines() + "wait 50\n", 21, {"--no-mouse"});
    EXPECT_EQ(r.status, 0);
    auto lines = statuslines();
    ASSERT_GE(lines.size(), 6u);
    int charge4 = k.level == 0 ? 0 : 10;
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(lines[1 + i], status(i < 3 ? 1000 : 1000 - charge4, k.level, 0, k.views[i].c_str()));
    int afterfive = 1000 - (k.level == 0 ? 0 : 20);
    EXPECT_EQ(lines[5], status(afterfive, k.level, 1, k.views[4].c_str()));
    EXPECT_EQ(lines[6], status(afterfive - 10, k.level, 1, k.views[4].c_str()));
    EXPECT_NE(transcript.find(banner(k.level, k.score - 10)), std::string::npos);
    EXPECT_TRUE(shown("Unscrambling ..."));
  }
}

TEST_F(GameRun, ViewLeavesTheBoardExactlyAsBefore) {
  std::vector<uint8_t> during[2];
  const char* letters[] = {"V", "P"};  // page 1 shown; page 0 unscrambled and back
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(letters[i]);
    plan::board b = plan::scrambled(dir, 33, letters[i], 2);
    plan::player p(b, false);
    p.raw(plan::opening(false, 2));
    int a = 0, c = 0;
    ASSERT_TRUE(p.wrongpair(&a, &c));
    // The first square carries its cross through the view.
    p.exchange(a, c, "shot before.png\nkey v\nshot during.png\nkey a\nwait 10\nshot after.png\n");
    auto r = run(p.lines(), 33, {"--no-mouse", letters[i]});
    EXPECT_EQ(r.status, 0);
    // The board only: the status line counts the selection after the view.
    auto before = plan::boardof(support::pngrgb(dir / "before.png"), b);
    auto after = plan::boardof(support::pngrgb(dir / "after.png"), b);
    during[i] = plan::boardof(support::pngrgb(dir / "during.png"), b);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before == after);
    EXPECT_FALSE(before == during[i]);
  }
  EXPECT_TRUE(during[0] == during[1]);
}

TEST_F(GameRun, EscOpensTheMenuAndVTheView) {
  plan::board b = plan::scrambled(dir, 41, "V", 1);
  plan::player p(b, false);
  p.raw(plan::opening(false, 1));
  p.raw("key esc\nwait 20\nkey esc\nwait 20\n");  // the main menu, closed again
  p.raw("key V\nkey a\nwait 10\n");
  p.solve();
  auto r = run(p.lines() + "wait 50\n", 41, {"--no-mouse"});
  EXPECT_EQ(r.status, 0);
  auto first = std::find(texts.begin(), texts.end(), status(1000, 1, 0, "***"));
  ASSERT_NE(first, texts.end());
  ASSERT_NE(first + 1, texts.end());
  EXPECT_EQ(first[1], "  START   ");
  EXPECT_NE(std::find(first, texts.end(), "Unscrambling ..."), texts.end());
  EXPECT_NE(transcript.find(banner(1, 1000)), std::string::npos);
}

TEST_F(GameRun, CancelAtTheStartPromptGoesBackToThePicker) {
  struct {
    bool mouse;
    const char* cancel;
  } cases[] = {{false, "key esc\n"}, {true, "wait 20\nmouse 16 100 100\n"}, {true, "wait 20\nmouse 8 100 100\n"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.cancel);
    std::string s = plan::opening(k.mouse, 1);
    s = s.substr(0, s.rfind(k.mouse ? "wait 20\nmouse 4 100 100\n" : "key space\nwait 10\n"));
    auto r = run(s + k.cancel + "wait 2000\n", 2, k.mouse ? std::vector<std::string>{} : std::vector<std::string>{"--no-mouse"});
    EXPECT_EQ(r.status, 0);
    const char* prompt = k.mouse ? "LEFT BUTTON TO START, RIGHT TO CANCEL" : "PRESS ANY KEY TO START, ESC TO CANCEL";
    auto at = std::find(texts.begin(), texts.end(), prompt);
    ASSERT_NE(at, texts.end());
    ASSERT_GE(texts.end() - at, 4);
    EXPECT_EQ(at[1], status(1000, 1, 0, "***"));
    EXPECT_EQ(at[2], " PC    TILVEN   2.1");
    EXPECT_EQ(at[3], "* IMAGES ");
    EXPECT_FALSE(shown("Checking for similar squares"));
  }
}

// The balloon keeps a strip of plain sky for MASTER; it is the one picture
// in the folder here, so the picker's first name.
TEST_F(GameRun, LookAlikeSquaresAtMasterStandInForEachOther) {
  std::filesystem::remove(dir / "TILVEN.GRF");
  std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "BALLOON.GRF", dir / "BALLOON.GRF");
  plan::board b = plan::scrambled(dir, 9, "V", 4, "BALLOON.GRF");
  plan::player p(b, false);
  int a = 0, c = 0;
  ASSERT_TRUE(p.alikepair(&a, &c)) << "the picture should have plain squares at MASTER";
  p.raw(plan::opening(false, 4));
  // The exchange between them moves nothing: the board on either side matches.
  p.raw("shot before.png\n");
  int charge = p.exchange(a, c);
  p.raw("wait 10\nshot after.png\n");
  p.solve();
  auto r = run(p.lines() + "wait 50\n", 9, {"--no-mouse"});
  EXPECT_EQ(r.status, 0);
  auto before = plan::boardof(support::pngrgb(dir / "before.png"), b);
  auto after = plan::boardof(support::pngrgb(dir / "after.png"), b);
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(before == after);
  EXPECT_NE(transcript.find(banner(4, 1000 - charge)), std::string::npos);
}

}  // namespace

namespace {

// Every "mouse 4 X Y" (a release alone) as "click left X Y": a press and its
// release delivered back to back, at two checks for input in a row.
std::string asclicks(const std::string& lines) {
  std::string out;
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    if (line.rfind("mouse 4 ", 0) == 0) line = "click left " + line.substr(8);
    out += line + "\n";
    at = end + 1;
  }
  return out;
}

// A NOVICE puzzle played with whole clicks only, through the menus, the start
// prompt and play. The press that starts the puzzle either comes with its
// release at once or is held over the scramble: its release selects nothing
// (the board shows no cross), so the planned exchanges still bring every
// piece home for nothing.
TEST_F(GameRun, ClicksBackToBackSolveAPuzzleAndTheStartingReleaseSelectsNothing) {
  struct {
    const char* name;
    const char* start;
  } cases[] = {
      {"click", "wait 20\nclick left 100 100\nwait 20\nshot held.png\nwait 20\nshot released.png\n"},
      {"held", "wait 20\npress left 100 100\nwait 2500\nshot held.png\nwait 2500\nrelease left\nwait 20\n"
               "shot released.png\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    plan::board b = plan::scrambled(dir, 12, "V", 1);
    plan::player p(b, true);
    p.solve();
    ASSERT_TRUE(p.solved());
    std::string script = asclicks(plan::tostart(true, 1)) + k.start + asclicks(p.lines()) + "wait 50\n";
    auto r = run(script, 12);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(transcript.find(banner(1, 1000)), std::string::npos)
        << transcript.substr(transcript.size() > 3000 ? transcript.size() - 3000 : 0);
    EXPECT_EQ(statuslines().back(), status(1000, 1, p.exchanges(), "***"));
    auto held = plan::boardof(support::pngrgb(dir / "held.png"), b);
    ASSERT_FALSE(held.empty());
    EXPECT_TRUE(held == plan::boardof(support::pngrgb(dir / "released.png"), b));
  }
}

}  // namespace

// Whole puzzles played by the real game, headless, through scripts: from the
// title through the menus and the start prompt to the banner, by keyboard
// and by mouse, with the score that the planned exchanges must give.
#include <gtest/gtest.h>

#include <cstdio>

#include "planner.h"

namespace {

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testrun::freshdir("game");
    std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "TILVEN.GRF",
                               dir / "TILVEN.GRF");
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }

  testrun::result run(const std::string& script, unsigned seed, std::vector<std::string> extra = {}) {
    testrun::writefile(dir / "play.txt", script);
    std::vector<std::string> args = {"--headless", "--seed", std::to_string(seed), "--script",
                                     (dir / "play.txt").string(), "--transcript",
                                     (dir / "t.txt").string(), "--screenshot",
                                     (dir / "end.png").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = testrun::runtilven(dir, args);
    transcript = testrun::readfile(dir / "t.txt");
    texts = testrun::texts(transcript);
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

  std::filesystem::path dir;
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

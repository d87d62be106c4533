// The game's loops as the player steers them: QUIT and LEVEL during play,
// a cancelled start, and the way down at the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/run.h"

namespace {

class Flow : public ::testing::Test {
 protected:
  void SetUp() override { dir.addpicture("TILVEN.GRF"); }

  support::game run(const std::string& script) {
    support::game g = support::play(dir, script, {"--no-mouse", "--seed", "3"});
    transcript = g.transcript;
    texts = g.texts;
    game = g;
    return g;
  }
  long count(const std::string& text) const { return game.count(text); }
  long indexof(const std::string& text, long from = 0) const { return game.indexof(text, from); }

  // Title, the one picture, START, and the start key.
  static constexpr const char* toplay = "key space\nwait 100\nkey enter\nwait 100\nkey enter\nwait 100\nkey space\nwait 10\n";
  static constexpr const char* prompt = "PRESS ANY KEY TO START, ESC TO CANCEL";
  support::scratch dir;
  support::game game;
  std::string transcript;
  std::vector<std::string> texts;
};

TEST_F(Flow, QuitDuringPlayEndsTheProgramWithStatusZero) {
  // Esc: the main menu; Up wraps to QUIT; the quit menu opens on EXIT TO DOS.
  auto r = run(std::string(toplay) + "key esc\nkey up\nkey enter\nkey enter\nwait 5000\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");  // the exit screen clears a terminal only
  EXPECT_EQ(transcript.find("end of script"), std::string::npos);
  EXPECT_NE(transcript.find(" exit 0"), std::string::npos);
  EXPECT_EQ(count(" PC    TILVEN   2.1"), 3);  // title twice (shadow), one title line
}

TEST_F(Flow, LevelDuringPlayStartsANewPuzzleWithoutThePicker) {
  // Esc, LEVEL, MEDIUM, then START closes the menu.
  auto r = run(std::string(toplay) + "key esc\nkey down\nkey down\nkey down\nkey enter\nkey down\nkey enter\n" +
               "key enter\nwait 100\nkey space\nwait 100\n");
  EXPECT_EQ(r.status, 0);
  long first = indexof(prompt);
  ASSERT_GE(first, 0);
  long second = indexof(prompt, first + 1);
  ASSERT_GT(second, first);
  EXPECT_EQ(std::count(texts.begin() + first, texts.begin() + second, "* IMAGES "), 0);
  EXPECT_EQ(std::count(texts.begin() + first, texts.end(), " PC    TILVEN   2.1"), 0);
  EXPECT_EQ(texts.back(), "     SCORE =1000       LEVEL = 3      SWAPS =  0      VIEWS =***     ");
}

TEST_F(Flow, CancelledStartShowsTheStatusThenTheMenusAgain) {
  auto r = run("key space\nwait 100\nkey enter\nwait 100\nkey enter\nwait 100\nkey esc\nwait 100\n");
  EXPECT_EQ(r.status, 0);
  long at = indexof(prompt);
  ASSERT_GE(at, 0);
  ASSERT_GE(static_cast<long>(texts.size()), at + 4);
  EXPECT_EQ(texts[at + 1], "     SCORE =1000       LEVEL = 2      SWAPS =  0      VIEWS =***     ");
  EXPECT_EQ(texts[at + 2], " PC    TILVEN   2.1");
  EXPECT_EQ(texts[at + 3], "* IMAGES ");
}

TEST_F(Flow, NoPictureFileSendsThePlayerBackToThePicker) {
  std::filesystem::remove(dir / "TILVEN.GRF");
  auto r = run("key space\nwait 100\nkey a\nwait 600\nkey esc\nwait 100\nkey a\nwait 600\n");
  EXPECT_EQ(r.status, 0);
  // No file: the notice, the menu, and round again with the title line.
  EXPECT_GE(count("NO GRF FILE FOUND:PRESS ANY KEY"), 2);
  EXPECT_GE(count(" PC    TILVEN   2.1"), 4);
  EXPECT_EQ(count(prompt), 0);
}

}  // namespace

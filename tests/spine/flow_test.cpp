// The game's loops as the player steers them: QUIT and LEVEL during play,
// a cancelled start, and the way down at the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner.h"

namespace {

class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testrun::freshdir("flow");
    std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "TILVEN.GRF",
                               dir / "TILVEN.GRF");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  testrun::result run(const std::string& script) {
    testrun::writefile(dir / "play.txt", script);
    auto r = testrun::runtilven(dir, {"--headless", "--no-mouse", "--seed", "3", "--script",
                                      (dir / "play.txt").string(), "--transcript",
                                      (dir / "t.txt").string()});
    transcript = testrun::readfile(dir / "t.txt");
    texts = testrun::texts(transcript);
    return r;
  }
  long count(const std::string& text) const { return std::count(texts.begin(), texts.end(), text); }
  long indexof(const std::string& text, long from = 0) const {
    auto at = std::find(texts.begin() + from, texts.end(), text);
    return at == texts.end() ? -1 : at - texts.begin();
  }

  // Title, the one picture, START, and the start key.
  static constexpr const char* toplay = "key space\nwait 100\nkey enter\nwait 100\nkey enter\nwait 100\nkey space\nwait 10\n";
  static constexpr const char* prompt = "PRESS ANY KEY TO START, ESC TO CANCEL";
  std::filesystem::path dir;
  std::string transcript;
  std::vector<std::string> texts;
};

TEST_F(Flow, QuitDuringPlayEndsTheProgramWithStatusZero) {
  // Esc: the main menu; Up wraps to QUIT; the quit menu opens on EXIT TO DOS.
  auto r = run(std::string(toplay) + "key esc\nkey up\nkey enter\nkey enter\nwait 5000\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");  // the exit screen clears a terminal only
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

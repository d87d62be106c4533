// Every shipped picture can be solved by eye at KID'S and NOVICE: a player
// who looks at the whole picture before the start, then at the scrambled
// board, and puts back each square where its pixels belong reaches the
// banner with the full score. The plan is made from screenshots alone, as
// a player would make it: squares are told apart by what they show, never
// by the game's numbers. Two squares that look exactly alike would leave
// the plan a guess, and the test says which.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/byeye.h"
#include "support/planner.h"
#include "support/pngread.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Runs the game headless in dir with a script; its exit status and transcript.
support::game play(const fs::path& dir, const std::string& script, unsigned seed) {
  return support::play(dir, script, {"--no-mouse", "--seed", std::to_string(seed)});
}

struct screenshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

screenshot readshot(const fs::path& path) {
  screenshot s;
  s.rgb = support::pngrgb(path, &s.width, &s.height);
  return s;
}

// The grid the game lays over a 640 x 350 screen: n x n squares, each with
// a dashed line along its top row and left column. Only what lies inside
// those lines tells a square by eye.
struct grid {
  int n, width, height;
  grid(int cols) : n(cols), width(639 / cols), height(338 / cols - 1) {}
  bool samepixels(const screenshot& a, int pa, const screenshot& b, int pb) const {
    const int ax = pa % n * width, ay = pa / n * height, bx = pb % n * width, by = pb / n * height;
    for (int dy = 1; dy < height; dy++) {
      const uint8_t* ra = &a.rgb[(static_cast<size_t>(ay + dy) * a.width + ax + 1) * 3];
      const uint8_t* rb = &b.rgb[(static_cast<size_t>(by + dy) * b.width + bx + 1) * 3];
      if (std::memcmp(ra, rb, static_cast<size_t>(width - 1) * 3) != 0) return false;
    }
    return true;
  }
};

// From the title to the start prompt of one picture (the only one in the
// folder) at a level: 0 KID'S, 1 NOVICE.
std::string opening(int level) { return plan::tostart(false, static_cast<uint8_t>(level)); }

// The key that starts the puzzle, and time for the grid and the scramble.
const std::string started = "key space\nwait 100\n";

struct levelcase {
  int level;
  int cols;
  const char* banner;
};

TEST(ByEye, EveryShippedPictureIsSolvedFromScreenshotsWithTheFullScore) {
  const levelcase levels[] = {{0, 3, "LEVEL 1, SCORE 1000"}, {1, 4, "LEVEL 2, SCORE 1000"}};
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(TILVEN_IMAGES_DIR)) {
    if (entry.path().extension() != ".GRF") continue;
    pictures++;
    const std::string name = entry.path().filename().string();
    support::scratch dir("byeye");
    dir.addpicture(name);
    for (const levelcase& lc : levels) {
      SCOPED_TRACE(name + " at level " + std::to_string(lc.level));
      const unsigned seed = 11 + static_cast<unsigned>(pictures);
      // Look: the whole picture at the start prompt, then the scrambled board.
      ASSERT_EQ(play(dir, opening(lc.level) + "shot solved.png\n" + started + "shot board.png\n", seed).status, 0);
      const screenshot solved = readshot(dir / "solved.png"), board = readshot(dir / "board.png");
      ASSERT_EQ(solved.width, 640);
      ASSERT_EQ(board.width, 640);

      // Where each square of the board belongs: the one place in the whole
      // picture that shows the same pixels.
      const grid g(lc.cols);
      const int n = lc.cols * lc.cols;
      std::vector<int> belongs(n, -1);
      for (int p = 0; p < n; p++) {
        std::vector<int> places;
        for (int h = 0; h < n; h++)
          if (g.samepixels(board, p, solved, h)) places.push_back(h);
        ASSERT_EQ(places.size(), 1u) << "the square at " << p << " fits " << places.size() << " places";
        belongs[p] = places[0];
      }

      // Put back each place in reading order with the square that belongs
      // there: selected first, it lands on the second selection, its home,
      // so no exchange costs a point.
      int exchanges = 0;
      const std::string moves = byeye::moves(belongs, g.n, &exchanges);
      EXPECT_GT(exchanges, 0) << "the scramble left the picture whole";

      const support::game run = play(dir, opening(lc.level) + started + moves + "wait 100\n", seed);
      ASSERT_EQ(run.status, 0);
      EXPECT_NE(run.transcript.find(std::string("\"") + lc.banner + "\""), std::string::npos)
          << "no banner " << lc.banner << " after " << exchanges << " exchanges";
    }
  }
  EXPECT_GT(pictures, 0);
}

}  // namespace

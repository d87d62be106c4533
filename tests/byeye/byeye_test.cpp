// Every shipped picture can be solved by eye at KID'S and NOVICE: a player
// who looks at the whole picture before the start, then at the scrambled
// board, and puts back each square where its pixels belong reaches the
// banner with the full score. The plan is made from screenshots alone, as
// a player would make it: squares are told apart by what they show, never
// by the game's numbers. Two squares that look exactly alike would leave
// the plan a guess, and the test says which.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the game headless in dir with a script; its exit status.
int play(const fs::path& dir, const std::string& script, unsigned seed) {
  std::ofstream(dir / "s.txt") << script;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    std::string s = std::to_string(seed);
    execl(TILVEN_EXE, TILVEN_EXE, "--headless", "--no-mouse", "--seed", s.c_str(), "--script", "s.txt",
          "--transcript", "t.txt", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct screenshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

screenshot readshot(const fs::path& path) {
  screenshot s;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return s;
  image.format = PNG_FORMAT_RGB;
  s.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, s.rgb.data(), 0, nullptr)) return {};
  s.width = static_cast<int>(image.width);
  s.height = static_cast<int>(image.height);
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
std::string opening(int level) {
  std::string s = "key space\nwait 100\nkey enter\nwait 100\n";  // title, the picker
  if (level == 0) s += "key down\nkey down\nkey down\nkey enter\nkey up\nkey enter\n";  // LEVEL
  return s + "key enter\nwait 100\n";                                                 // START
}

// Keys that move the cursor from one position to another and select there.
std::string goandselect(const grid& g, int& cursor, int to) {
  std::string s;
  for (int c = cursor % g.n; c < to % g.n; c++) s += "key right\n";
  for (int c = cursor % g.n; c > to % g.n; c--) s += "key left\n";
  for (int r = cursor / g.n; r < to / g.n; r++) s += "key down\n";
  for (int r = cursor / g.n; r > to / g.n; r--) s += "key up\n";
  cursor = to;
  return s + "key space\n";
}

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
    fs::path dir = fs::temp_directory_path() / ("tilven-byeye-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(entry.path(), dir / name);
    for (const levelcase& lc : levels) {
      SCOPED_TRACE(name + " at level " + std::to_string(lc.level));
      const unsigned seed = 11 + static_cast<unsigned>(pictures);
      // Look: the whole picture at the start prompt, then the scrambled board.
      ASSERT_EQ(play(dir, opening(lc.level) + "shot solved.png\n" + started + "shot board.png\n", seed), 0);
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
      std::string moves;
      int cursor = 0, exchanges = 0;
      for (int t = 0; t < n; t++) {
        if (belongs[t] == t) continue;
        int s = t + 1;
        while (belongs[s] != t) s++;
        moves += goandselect(g, cursor, s);
        moves += goandselect(g, cursor, t);
        std::swap(belongs[s], belongs[t]);
        exchanges++;
      }
      EXPECT_GT(exchanges, 0) << "the scramble left the picture whole";

      ASSERT_EQ(play(dir, opening(lc.level) + started + moves + "wait 100\n", seed), 0);
      EXPECT_NE(slurp(dir / "t.txt").find(std::string("\"") + lc.banner + "\""), std::string::npos)
          << "no banner " << lc.banner << " after " << exchanges << " exchanges";
    }
    fs::remove_all(dir);
  }
  EXPECT_GT(pictures, 0);
}

}  // namespace

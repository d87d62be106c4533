// The renderer inside the whole game: the picture the game shows at the
// start prompt is the one drawgrf draws, on every colour class, and a
// broken file ends the game with its message after the outline.
#include "grftest.h"
#include "support/pngread.h"
#include "support/run.h"

namespace {

using gamerun = support::game;

gamerun rungame(const std::filesystem::path& dir, const std::string& letter, const std::string& script) {
  return support::play(dir, script, {letter, "--no-mouse", "--seed", "5", "--screenshot", "shot.png"});
}

// Through the title and the picker (one file) to START; the picture is then
// drawn and the start prompt waits.
const char* const tostart = "key space\nwait 100\nkey enter\nwait 100\nkey enter\nwait 200\nshot prompt.png\n";

bool readrgb(const std::filesystem::path& path, int& w, int& h, std::vector<uint32_t>& out) {
  out = support::pngpixels(path, &w, &h);
  return !out.empty();
}

class GameTest : public grftest::GrfTest {};

TEST_F(GameTest, TheGameShowsThePictureDrawgrfDraws) {
  std::filesystem::copy_file(std::filesystem::path(TILVEN_IMAGES_DIR) / "TILVEN.GRF", dir / "TILVEN.GRF");
  for (char letter : {'V', 'C', 'G', 'L'}) {
    gamerun r = rungame(dir, std::string(1, letter), tostart);
    ASSERT_EQ(r.status, 0) << letter;
    int w = 0, h = 0;
    std::vector<uint32_t> shown;
    ASSERT_TRUE(readrgb(dir / "prompt.png", w, h, shown)) << letter;

    open(letter);
    draw("TILVEN.GRF");
    std::vector<uint32_t> drawn;
    pc::visiblergb(drawn);
    ASSERT_EQ(w, pc::screen().width) << letter;
    ASSERT_EQ(h, pc::screen().height) << letter;
    int differ = 0;
    for (int y = 0; y < screeninfo.maxy - 12; y++)  // the picture, not the message line
      for (int x = 0; x <= screeninfo.maxx; x++)
        if (shown[y * w + x] != drawn[y * w + x]) differ++;
    EXPECT_EQ(differ, 0) << letter;
    closegraph();
  }
}

TEST_F(GameTest, ABrokenPictureEndsTheGameAfterItsOutline) {
  grftest::grfparts s;
  s.name = "TILVEN.GRF";
  s.starty = 100;
  std::string row(200, '.');
  row += "########";
  s.data = grftest::rows({row, row});
  s.stamp[0] = 1;  // outside the stamp range
  s.fills.push_back(grftest::fill(300, 150, 4, 1, 1));
  save("TILVEN.GRF", grftest::build(s));
  gamerun r = rungame(dir, "V", tostart);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "GRF INPUT FILE ERROR\n\n");
  int w = 0, h = 0;
  std::vector<uint32_t> shot;
  ASSERT_TRUE(readrgb(dir / "shot.png", w, h, shot));
  EXPECT_EQ(shot[100 * w + 200], 0x000000u);  // the outline
  EXPECT_EQ(shot[150 * w + 300], 0xFFFFFFu);  // no fill
}

}  // namespace

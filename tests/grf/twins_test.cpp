// Squares that look exactly alike below MASTER, found the way a player finds
// them: on the game's own screenshots of the start prompt, for every shipped
// picture on every screen and at every level below MASTER. grfmake's check
// must count the same, for these and for a picture made to have twins.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/png.h"
#include "support/byeye.h"
#include "support/files.h"
#include "support/pngread.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

const std::string letters = "VEFLNCGMQH";
const int levelgrid[] = {3, 4, 6, 8};  // KID'S to EXPERT: below MASTER

// Twin counts by picture, letter and level: squares that have an identical twin.
using counts = std::map<std::string, std::map<char, std::vector<int>>>;

std::string shotname(char letter, size_t picture, int level) {
  return std::string(1, letter) + "-" + std::to_string(picture) + "-" + std::to_string(level) + ".png";
}

// From the title to a screenshot at the start prompt of every picture at
// every level below MASTER.
std::string shotscript(size_t pictures, char letter) {
  return "key space\nwait 100\n" + byeye::startshots(pictures, 4, [letter](size_t p, int l) {
           return "shots/" + shotname(letter, p, l);
         });
}

// Squares of a level on a screenshot, placed as the game places them: it
// uses at most 640 columns and 350 rows of any screen (the Hercules screen
// is 720 wide, yet its squares cover only the left 640 columns), and the
// message band's 12 rows below the picture are not part of it. Every pixel
// but the square's top row and left column counts: the grid line goes there
// at the start, the same in every square.
int squareswithatwin(const fs::path& png, int n) {
  int width = 0, height = 0;
  const std::vector<uint32_t> px = support::pngpixels(png, &width, &height);
  if (px.empty()) return -1;
  const int maxx = std::min(width - 1, 639), maxy = std::min(height - 1, 349);
  const int w = maxx / n, h = (maxy - 11) / n - 1;
  std::vector<std::vector<uint32_t>> squares;
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) {
      std::vector<uint32_t> inside;
      for (int y = r * h + 1; y < (r + 1) * h; y++)
        for (int x = c * w + 1; x < (c + 1) * w; x++) inside.push_back(px[static_cast<size_t>(y) * width + x]);
      squares.push_back(std::move(inside));
    }
  int withtwin = 0;
  for (size_t p = 0; p < squares.size(); p++)
    for (size_t q = 0; q < squares.size(); q++)
      if (p != q && squares[p] == squares[q]) {
        withtwin++;
        break;
      }
  return withtwin;
}

// Every screen in a headless game of its own, all at once.
counts fromscreenshots(const fs::path& dir, const std::vector<std::string>& pictures) {
  fs::create_directory(dir / "shots");
  std::vector<support::background> runs;
  for (char letter : letters) {
    const std::string script = std::string(1, letter) + ".txt";
    support::writefile(dir / script, shotscript(pictures.size(), letter));
    runs.push_back(support::start(dir,
                                  {TILVEN_BINARY_DIR "/tilven", std::string(1, letter), "--headless", "--no-mouse",
                                   "--seed", "1", "--pictures", "pictures", "--script", script},
                                  std::string(1, letter) + ".out"));
  }
  for (size_t i = 0; i < runs.size(); i++)
    EXPECT_EQ(runs[i].end(120000), 0) << letters[i] << ": " << support::readfile(dir / (std::string(1, letters[i]) + ".out"));
  counts out;
  for (size_t p = 0; p < pictures.size(); p++)
    for (char letter : letters)
      for (int l = 0; l < 4; l++)
        out[pictures[p]][letter].push_back(squareswithatwin(dir / "shots" / shotname(letter, p, l), levelgrid[l]));
  return out;
}

// The same counts from the table grfmake --check prints for each picture.
counts fromcheck(const fs::path& dir, const std::vector<std::string>& pictures) {
  std::vector<std::string> args{"--check"};
  for (const std::string& p : pictures) args.push_back((dir / "pictures" / p).string());
  const support::outcome o = support::tool("grfmake", dir, args);
  EXPECT_LE(o.status, 1) << o.out << o.err;
  counts out;
  std::string picture;
  for (const std::string& line : support::lines(o.out)) {
    for (const std::string& p : pictures)
      if (line == (dir / "pictures" / p).string()) picture = p;
    if (line.size() < 4 || line.compare(0, 2, "  ") != 0 || letters.find(line[2]) == std::string::npos || line[3] != ' ')
      continue;
    std::istringstream cells(line.substr(4));
    std::vector<int>& row = out[picture][line[2]];
    for (std::string cell; cells >> cell && row.size() < 4;)
      if (cell.find('/') != std::string::npos) row.push_back(std::stoi(cell));
  }
  return out;
}

// A picture of plain blue with one red spot in its top-left square: most of
// its squares are twins at every level, on every screen. Written unmarked, so
// grfmake keeps the twins and says so with status 1.
void makespot(const fs::path& dir, const fs::path& grf) {
  std::vector<uint8_t> px(640 * 464, 0);
  for (int y = 40; y < 100; y++)
    for (int x = 40; x < 120; x++) px[y * 640 + x] = 1;
  ASSERT_TRUE(pc::writeindexedpng((dir / "spot.png").string(), 640, 464, px.data(), {0x0000AA, 0xFF5555}));
  ASSERT_EQ(support::tool("grfmake", dir, {"--no-marks", (dir / "spot.png").string(), grf.string()}).status, 1);
}

TEST(Twins, NoShippedPictureHasTwinsBelowMasterOnAnyScreenAndTheCheckCountsAsTheScreenshots) {
  support::scratch dir("twins");
  fs::create_directory(dir / "pictures");
  std::vector<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(TILVEN_IMAGES_DIR))
    if (entry.path().extension() == ".GRF") {
      fs::copy_file(entry.path(), dir / "pictures" / entry.path().filename());
      pictures.push_back(entry.path().filename().string());
    }
  makespot(dir, dir / "pictures" / "SPOT.GRF");
  pictures.push_back("SPOT.GRF");
  std::sort(pictures.begin(), pictures.end());  // the picker's order

  const counts shots = fromscreenshots(dir, pictures);
  const counts check = fromcheck(dir, pictures);
  const std::vector<int> none(4, 0);
  for (const std::string& p : pictures)
    for (char letter : letters) {
      const std::vector<int>& seen = shots.at(p).at(letter);
      if (p != "SPOT.GRF") {
        EXPECT_EQ(seen, none) << p << " on " << letter;
      }
      auto known = check.find(p);
      ASSERT_NE(known, check.end()) << p;
      auto row = known->second.find(letter);
      ASSERT_NE(row, known->second.end()) << p << " on " << letter;
      EXPECT_EQ(row->second, seen) << p << " on " << letter << ": the check and the game's screen disagree";
    }
  // The spot picture shows that the screenshots do find twins: in solid
  // colours, at KID'S, the eight squares without the spot. (Where its blue is
  // a dither pattern, the pattern's phase splits them into smaller groups.)
  for (char letter : {'V', 'E'}) EXPECT_EQ(shots.at("SPOT.GRF").at(letter)[0], 8) << letter;
}

}  // namespace

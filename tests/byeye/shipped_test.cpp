// Every picture that ships, on every screen at every level, as the player
// sees it: the game's own screenshots of the start prompt, cut into the
// level's squares. Squares that show the same pixels must be ones the
// game's own search gives one number (grfmake --check lists those, found by
// the game's code), else the player could never tell where each goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devices/screeninfo.h"
#include "state/levels.h"
#include "support/byeye.h"
#include "support/files.h"
#include "support/pngread.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Plays the shipped pictures in headless games, one per screen letter and picture folder, and
// leaves a screenshot for each picture and level in a shared folder. shotname gives the script
// writer and the later comparison the same file name, so the two halves meet on disk. twinsof then
// groups the squares of a shot by their pixels, while groupsof reads the groups that grfmake
// --check prints. The test runs in one direction only: squares that look alike must share a group,
// but a group whose squares look different passes.
const std::string letters = "VEFLNCGMQH";

std::string shotname(char letter, const std::string& picture, int level) {
  return std::string(1, letter) + "-" + picture + "-" + std::to_string(level) + ".png";
}

using groups = std::set<std::vector<int>>;

// Groups of squares that show the same pixels (each square inside its
// dashed lines), in reading order.
groups twinsof(const fs::path& png, int n) {
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = support::pngrgb(png, &width, &height);
  // A missing or unreadable shot is recorded as a failure, and the empty result lets the remaining
  // boards still be compared.
  EXPECT_FALSE(rgb.empty()) << png;
  if (rgb.empty()) return {};
  // The arguments are the largest coordinates, not sizes: a 640 x 350 shot gives 639 and 349, a
  // 640 x 200 one 639 and 199. Larger shots are held to 639 and 349.
  const int w = gridsquarewidth(static_cast<int16_t>(std::min(width - 1, 639)), static_cast<int16_t>(n));
  const int h = gridsquareheight(static_cast<int16_t>(std::min(height - 1, 349)), static_cast<int16_t>(n));
  // Keyed by the pixels themselves, so equal squares fall into one entry. Positions are added in
  // rising order, which leaves each list sorted as std::includes needs later.
  std::map<std::vector<uint8_t>, std::vector<int>> byimage;
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) {
      std::vector<uint8_t> inside;
      // Starts one pixel in and stops before the next square's first row and column, so the grid
      // lines stay out of the comparison. With w = 159, square 0 covers columns 1 to 158.
      for (int y = r * h + 1; y < (r + 1) * h; y++)
        inside.insert(inside.end(), rgb.begin() + (static_cast<long>(y) * width + c * w + 1) * 3,
                      rgb.begin() + (static_cast<long>(y) * width + (c + 1) * w) * 3);
      byimage[inside].push_back(r * n + c);
    }
  groups out;
  for (auto& [image, members] : byimage)
    if (members.size() > 1) out.insert(members);
  return out;
}

// "(2,0)=(3,0)  (1,1)=(2,1)" as groups of positions in reading order.
groups groupsof(const std::string& text, int n) {
  // Each word is one group, and its pairs are column first, then row. With n = 4, "(2,0)=(3,0)"
  // gives 2 and 3, and "(1,1)=(2,1)" gives 5 and 6.
  groups out;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    std::vector<int> g;
    for (size_t at = word.find('('); at != std::string::npos; at = word.find('(', at + 1)) {
      int c = 0, r = 0;
      std::sscanf(word.c_str() + at, "(%d,%d)", &c, &r);
      g.push_back(r * n + c);
    }
    // std::includes works only on sorted ranges, and the text need not list positions in reading
    // order.
    std::sort(g.begin(), g.end());
    out.insert(g);
  }
  return out;
}

TEST(Shipped, EverySquareThatLooksLikeAnotherSharesItsNumberOnEveryScreenAtEveryLevel) {
  support::scratch dir("shipped");
  std::vector<std::string> grfs, pcxs;
  for (const char* sub : {"grf", "pcx", "shots"}) fs::create_directory(dir / sub);
  for (const auto& entry : fs::directory_iterator(TILVEN_IMAGES_DIR)) {
    const std::string name = entry.path().filename().string(), ext = entry.path().extension().string();
    if (ext != ".GRF" && ext != ".PCX") continue;
    fs::copy_file(entry.path(), dir / (ext == ".GRF" ? "grf" : "pcx") / name);
    (ext == ".GRF" ? grfs : pcxs).push_back(name);
  }
  // Copied after the lists are filled, so this extra GRF is not counted among the PCX pictures to
  // be shot.
  fs::copy_file(dir / "grf/TILVEN.GRF", dir / "pcx/TILVEN.GRF");  // the picker offers a GRF first
  // directory_iterator promises no order, yet names[p] is taken as the p-th picture the script
  // reaches, so the lists need a fixed one.
  std::sort(grfs.begin(), grfs.end());
  std::sort(pcxs.begin(), pcxs.end());
  // An empty list would let the loops below pass without comparing anything.
  ASSERT_FALSE(grfs.empty());
  ASSERT_FALSE(pcxs.empty());

  // Every screen in a headless game of its own, two at a time.
  struct job {
    std::string folder;
    char letter;
  };
  std::vector<job> jobs;
  for (char letter : letters) {
    jobs.push_back({"grf", letter});
    if (letter != 'M') jobs.push_back({"pcx", letter});  // the MCGA's 640 x 200 shows no PCX
  }
  for (size_t i = 0; i < jobs.size(); i += 2) {
    std::vector<support::background> runs;
    // The bound handles an odd number of jobs: 10 GRF and 9 PCX jobs make 19, so the last round
    // starts just one.
    for (size_t j = i; j < std::min(i + 2, jobs.size()); j++) {
      const job& jb = jobs[j];
      const bool pcx = jb.folder == "pcx";
      // Folder and letter together, such as grfV.txt, keep two games running side by side from
      // sharing a script or an output file.
      const std::string script = jb.folder + jb.letter + ".txt";
      const std::vector<std::string>& names = pcx ? pcxs : grfs;
      support::writefile(dir / script, "key space\nwait 100\n" +
                                           std::string(pcx ? "key enter\nwait 100\nkey down\nkey down\nkey enter\n"
                                                             "wait 100\n"
                                                           : "") +
                                           byeye::startshots(names.size(), levels.count, [&](size_t p, int l) {
                                             // The game runs inside the grf or pcx folder, so the
                                             // shots folder is one level up.
                                             return "../shots/" + shotname(jb.letter, names[p], l);
                                           }));
      runs.push_back(support::start(dir / jb.folder,
                                    {TILVEN_BINARY_DIR "/tilven", std::string(1, jb.letter), "--headless",
                                     "--no-mouse", "--seed", "1", "--script", "../" + script},
                                    "../" + script + ".out"));
    }
    // Both games must end before the next pair starts, and all of them before any shot is read.
    for (support::background& r : runs) EXPECT_EQ(r.end(120000), 0);
  }

  // What the game's own search merges, by picture, screen and level.
  std::vector<std::string> args{"--check"};
  for (const std::string& p : grfs) args.push_back((dir / "grf" / p).string());
  for (const std::string& p : pcxs) args.push_back((dir / "pcx" / p).string());
  const support::outcome check = support::tool("grfmake", dir, args);
  EXPECT_EQ(check.status, 0) << check.out;
  std::map<std::string, std::map<char, std::map<int, groups>>> merged;
  std::string picture;
  for (const std::string& line : support::lines(check.out)) {
    // A line without the two-space indent names the picture for the indented lines after it. Only
    // the file name is kept, to match the names in grfs and pcxs.
    if (line.rfind("  ", 0) != 0) picture = fs::path(line).filename().string();
    const size_t comma = line.find(", "), colon = line.find(" merges: ");
    // Takes lines such as "  on VE, NOVICE merges: (2,0)=(3,0)". The screen letters run from index
    // 5 to the comma, here at 7, the level name lies between comma and " merges: ", and the groups
    // start 9 characters after that.
    if (line.rfind("  on ", 0) != 0 || comma == std::string::npos || colon == std::string::npos) continue;
    int level = 0;
    while (level < levels.count && line.compare(comma + 2, colon - comma - 2, levels[level].name) != 0) level++;
    // An unknown level name leaves level equal to levels.count, which must not be used as an index
    // below.
    ASSERT_LT(level, levels.count) << line;
    for (size_t k = 5; k < comma; k++)
      merged[picture][line[k]][level] = groupsof(line.substr(colon + 9), levels[level].grid);
  }

  int boards = 0;
  for (const job& jb : jobs)
    for (const std::string& p : jb.folder == "pcx" ? pcxs : grfs)
      for (int l = 0; l < levels.count; l++) {
        SCOPED_TRACE(p + " on " + jb.letter + " at " + levels[l].name);
        // Indexing creates an empty set where grfmake listed no merges, so any look-alikes on that
        // board then fail.
        const groups& game = merged[p][jb.letter][l];
        for (const std::vector<int>& twins : twinsof(dir / "shots" / shotname(jb.letter, p, l), levels[l].grid)) {
          bool shared = false;
          // The twins may be part of a larger group: {2,3} passes against {2,3,7}, but not when 2
          // and 3 sit in different groups.
          for (const std::vector<int>& g : game)
            shared = shared || std::includes(g.begin(), g.end(), twins.begin(), twins.end());
          EXPECT_TRUE(shared) << "squares " << ::testing::PrintToString(twins)
                              << " look alike, yet the game gives them numbers of their own";
        }
        boards++;
      }
  // Ten letters show the GRFs and nine the PCXs, since M is left out, so this fails if the job
  // list loses a screen.
  EXPECT_EQ(boards, static_cast<int>((grfs.size() * 10 + pcxs.size() * 9) * levels.count));
}

}  // namespace

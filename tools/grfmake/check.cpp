// The look-alike check: each picture drawn as the game draws it, on every
// screen of the game, cut into the grid of every level and searched for
// squares that show exactly the same pixels. Twins are traps unless the
// game's own search gives them one number: for a GRF it searches only at
// MASTER, for a PCX at every level, and even where it searches it pairs a
// square only with those to its right and below, so some twins stay apart.
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "devices/screeninfo.h"
#include "game/board.h"
#include "state/gamestate.h"
#include "state/levels.h"
#include "game/similar.h"
#include "game/start.h"
#include "grfmake.h"
#include "pictures/loadpicture.h"
#include "platform/graphics.h"
#include "host/tools.h"

namespace grfmake {

namespace {

// Every command-line letter that changes what the screen shows.
struct screenmode {
  char letter;
  const char* name;
};
const screenmode screenmodes[] = {
    {'V', "VGA 640x350"},        {'E', "EGA 640x350"},       {'F', "EGA in two colours"},
    {'L', "EGA 64K 640x200"},    {'N', "EGA mono 640x350"},  {'C', "CGA 320x200"},
    {'G', "CGA 640x200"},        {'M', "MCGA 640x200"},      {'Q', "MCGA 640x480"},
    {'H', "Hercules 720x348"},
};
// The levels at which the game merges a GRF's look-alike squares (MASTER),
// by name: the table's columns are the others.
std::string mergelevelnames() {
  std::string names;
  for (uint8_t l = 0; l < levels.count; l++)
    if (levels[l].mergegrf) names += (names.empty() ? "" : ", ") + std::string(levels[l].name);
  return names;
}

// Where the game merges nothing: "below MASTER" while those levels all come
// before the first that merges, else their names.
std::string unmerged() {
  std::string names;
  bool afteramerging = false, seenmerging = false;
  for (uint8_t l = 0; l < levels.count; l++) {
    if (levels[l].mergegrf) {
      seenmerging = true;
      continue;
    }
    afteramerging = afteramerging || seenmerging;
    names += (names.empty() ? "" : ", ") + std::string(levels[l].name);
  }
  for (uint8_t l = 0; l < levels.count && !afteramerging; l++)
    if (levels[l].mergegrf) return std::string("below ") + levels[l].name;
  return "at " + names;
}

std::string at(int pos, int cols) {
  return "(" + std::to_string(pos % cols) + "," + std::to_string(pos / cols) + ")";
}

// Positions in reading order joined into groups of identical squares.
std::vector<std::vector<int>> groups(const std::vector<int>& root) {
  std::map<int, std::vector<int>> byroot;
  for (int p = 0; p < static_cast<int>(root.size()); p++) byroot[root[p]].push_back(p);
  std::vector<std::vector<int>> out;
  for (auto& [r, members] : byroot)
    if (members.size() > 1) out.push_back(members);
  return out;
}

// What one level shows on one screen.
struct levelresult {
  int cols = 0, squares = 0;
  std::vector<std::vector<int>> twins;   // groups of identical squares
  std::vector<std::vector<int>> merged;  // groups the game gives one number, where it searches
  std::vector<std::vector<int>> traps;   // twins the game does not give one number
};

// Twin groups whose members do not all share the number the game gave.
std::vector<std::vector<int>> trapsof(const std::vector<std::vector<int>>& twins, const std::vector<int>& home) {
  std::vector<std::vector<int>> out;
  for (const auto& g : twins)
    for (int p : g)
      if (home[p] != home[g[0]]) {
        out.push_back(g);
        break;
      }
  return out;
}

// One level on the screen now open, drawn as a puzzle starts: the grid set,
// the buffers made, the picture drawn and the grid laid over it, by the very
// calls the game makes, in its order. The picture is drawn again for every
// level (a few milliseconds), so nothing of the check's own stands between
// the game's drawing and the comparison.
levelresult checklevel(const std::string& name, uint8_t level) {
  gamestate.level = level;
  gamestate.picturesource = sourceof(name);
  setgrid(level);
  allocimages();
  loadpicture(name.c_str());
  laygrid();
  const int n = gridcols * gridrows;
  levelresult res;
  res.cols = gridcols;
  res.squares = n;
  // Every pair, whatever the order of the game's own search.
  std::vector<int> root(n);
  std::iota(root.begin(), root.end(), 0);
  for (int p = 0; p < n; p++)
    for (int q = p + 1; q < n; q++)
      if (root[q] == q &&
          squaresalike(static_cast<int16_t>(p % gridcols), static_cast<int16_t>(p / gridcols),
                       static_cast<int16_t>(q % gridcols), static_cast<int16_t>(q / gridcols)) == 1)
        root[q] = root[p];
  res.twins = groups(root);
  // The game's own search decides what it merges (where it does not
  // search, every square keeps a number of its own).
  findsimilar();
  std::vector<int> home(n);
  for (int p = 0; p < n; p++) home[p] = squares[p % gridcols][p / gridcols].home;
  res.merged = groups(home);
  res.traps = trapsof(res.twins, home);
  releaseimages();
  return res;
}

std::string listgroups(const std::vector<std::vector<int>>& gs, int cols) {
  std::string s;
  for (const auto& g : gs) {
    s += s.empty() ? "" : "  ";
    for (size_t i = 0; i < g.size(); i++) s += (i ? "=" : "") + at(g[i], cols);
  }
  return s;
}

// Every level on the screen now open.
std::vector<levelresult> checklevels(const std::string& name) {
  std::vector<levelresult> results;
  for (uint8_t level = 0; level < levels.count; level++) results.push_back(checklevel(name, level));
  return results;
}

int members(const std::vector<std::vector<int>>& gs) {
  int m = 0;
  for (const auto& g : gs) m += static_cast<int>(g.size());
  return m;
}

}  // namespace

uint8_t sourceof(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".PCX" ? 0 : 1;
}

bool drawable(const std::string& dir, const std::string& name) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1);
    if (!drawasgame(dir, name, 'V') || (sourceof(name) == 0 && !gamestate.pictureok)) _exit(1);
    closegraph();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string splitpath(const std::string& path, std::string& name) {
  size_t slash = path.find_last_of('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

void openscreen(char letter) {
  pc::usepreview();
  char prog[] = "grfmake";
  char arg[2] = {letter, 0};
  char* argv[] = {prog, arg, nullptr};
  videosetup(2, argv);
}

bool drawasgame(const std::string& dir, const std::string& name, char letter) {
  openscreen(letter);
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir.c_str()) != 0) return false;
  // A GRF is bound to the name it is opened by, its own base name here.
  gamestate.picturesource = sourceof(name);
  loadpicture(name.c_str());
  return chdir(cwd) == 0;
}

checkresult checkpicture(const std::string& path, FILE* out) {
  std::string name;
  const std::string dir = splitpath(path, name);
  std::fprintf(out, "%s\n", path.c_str());
  if (access(path.c_str(), R_OK) != 0) {
    std::fprintf(out, "  cannot read it\n");
    return checkresult::unreadable;
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fprintf(out, "  it is a folder, not a picture\n");
    return checkresult::unreadable;
  }
  if (!drawable(dir, name)) {
    if (sourceof(name) == 0) std::fprintf(out, "  the game cannot draw it: not a PCX picture the game can show\n");
    else std::fprintf(out, "  the game cannot draw it: not a GRF picture bound to the name %s\n", name.c_str());
    return checkresult::unreadable;
  }
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir.c_str()) != 0) {
    std::fprintf(out, "  cannot enter %s\n", dir.c_str());
    return checkresult::unreadable;
  }

  const std::string merging = mergelevelnames();
  std::fprintf(out, "  %-55s  | %s\n", "squares with an identical twin", (merging + ": squares the game merges").c_str());
  std::fprintf(out, "  %-23s", "screen");
  for (uint8_t l = 0; l < levels.count; l++)
    if (!levels[l].mergegrf) std::fprintf(out, " %7s", levels[l].name);
  std::fprintf(out, "  |\n");
  // Lists that are the same on several screens are printed once, with the
  // letters of those screens.
  std::vector<std::pair<std::string, std::string>> notes;  // text, letters
  auto note = [&](const std::string& text, char letter) {
    for (auto& [t, letters] : notes)
      if (t == text) {
        letters += letter;
        return;
      }
    notes.push_back({text, std::string(1, letter)});
  };
  const bool pcx = sourceof(name) == 0;
  bool twinsbelow = false, trapped = false;
  for (const screenmode& m : screenmodes) {
    openscreen(m.letter);
    std::fprintf(out, "  %c %-21s", m.letter, m.name);
    if (pcx && screeninfo.pcxdisplay < 0) {
      std::fprintf(out, " shows no PCX pictures\n");
      closegraph();
      continue;
    }
    const std::vector<levelresult> results = checklevels(name);
    std::string merges;  // the merging levels' part of the row
    for (uint8_t level = 0; level < levels.count; level++) {
      const levelresult& r = results[level];
      const std::string levelname = levels[level].name;
      const int withtwin = members(r.twins);
      if (!r.traps.empty()) trapped = true;
      if (!levels[level].mergegrf) {
        std::fprintf(out, " %7s", (std::to_string(withtwin) + "/" + std::to_string(r.squares)).c_str());
        if (!pcx && withtwin > 0) {
          twinsbelow = true;
          note(levelname + " twins: " + listgroups(r.twins, r.cols), m.letter);
        }
        if (pcx && !r.merged.empty()) note(levelname + " merges: " + listgroups(r.merged, r.cols), m.letter);
        if (pcx && !r.traps.empty()) note(levelname + " traps: " + listgroups(r.traps, r.cols), m.letter);
        continue;
      }
      const int merged = members(r.merged) - static_cast<int>(r.merged.size());
      merges += "  | " + (merging == levelname ? "" : levelname + ": ") + std::to_string(merged) + " of " +
                std::to_string(r.squares) + " squares stand in for another";
      if (withtwin > members(r.merged)) merges += ", " + std::to_string(withtwin - members(r.merged)) + " twins not merged";
      if (!r.merged.empty()) note(levelname + " merges: " + listgroups(r.merged, r.cols), m.letter);
      if (r.twins != r.merged) note(levelname + " twins: " + listgroups(r.twins, r.cols), m.letter);
      if (!r.traps.empty()) note(levelname + " traps: " + listgroups(r.traps, r.cols), m.letter);
    }
    std::fprintf(out, "%s\n", merges.c_str());
    closegraph();
  }
  for (const auto& [text, letters] : notes) std::fprintf(out, "  on %s, %s\n", letters.c_str(), text.c_str());
  const std::string below = unmerged();
  const std::string verdict = twinsbelow ? "FAILS: " + below + " some squares look exactly like another"
                              : trapped  ? "FAILS: some squares look exactly like another, yet the game gives them "
                                           "numbers of their own"
                              : pcx      ? "passes: every square that looks like another shares its number"
                                         : "passes: " + below + " every square differs from every other";
  std::fprintf(out, "  %s\n", verdict.c_str());
  if (chdir(cwd) != 0) return checkresult::unreadable;
  return trapped ? checkresult::twins : checkresult::passes;
}

}  // namespace grfmake

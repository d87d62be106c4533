// The picture file picker: the GRF or PCX files of the current folder in
// pages of fifteen, through the pop-up menu.
#include "pictures/picker.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "platform/files.h"
#include "ui/message.h"
#include "ui/popup.h"

int8_t pickerselection = 1;

namespace {

constexpr int pagenames = 15;
constexpr int slotchars = 9;
constexpr int basechars = 8;  // what a slot shows of a name: a DOS base name

// Item 0 is the heading, then fifteen names and room for the "more" mark.
char slots[18][slotchars + 1] = {"* IMAGES "};
const char* items[18];

bool hasextension(const char* name, const char* ext) {
  size_t n = std::strlen(name), e = std::strlen(ext);
  if (n <= e) return false;
  for (size_t i = 0; i < e; ++i) {
    char c = name[n - e + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != ext[i]) return false;
  }
  return true;
}

// Case-blind, as the player reads them; exact order breaks ties so the
// listing is the same on every run.
bool nameorder(const std::string& a, const std::string& b) {
  int c = strcasecmp(a.c_str(), b.c_str());
  return c != 0 ? c < 0 : a < b;
}

// The folder's entries that a DOS search with the directory attribute would
// find: files and folders with the extension in any case, hidden (dot) names
// left out. Devices, pipes and the like are not pictures and could hang the
// open test, so they stay out too.
std::vector<std::string> listpictures(const char* ext) {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' || !hasextension(name, ext)) continue;
    struct stat info;
    if (stat(name, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) continue;
    names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), nameorder);
  return names;
}

std::string uppercase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// What the rows show of each listed name: its base name, or for a base name
// longer than a DOS name the short form DOS gave such names: the first six
// characters in upper case, blanks and dots left out, then ~1, ~2, ... in
// name order among the names that begin alike, so that no two rows look the
// same. A number that would give the name of a listed file is passed over.
std::vector<std::string> rownames(const std::vector<std::string>& names, size_t extlength) {
  std::vector<std::string> bases, rows;
  for (const std::string& name : names) bases.push_back(name.substr(0, name.size() - extlength));
  std::vector<std::string> taken;
  for (const std::string& base : bases)
    if (base.size() <= basechars) taken.push_back(uppercase(base));
  std::vector<std::pair<std::string, int>> counters;  // prefix, last number given
  for (const std::string& base : bases) {
    if (base.size() <= basechars) {
      rows.push_back(shownname(base));
      continue;
    }
    std::string prefix;
    for (char c : uppercase(base))
      if (c != ' ' && c != '.') prefix += c;
    prefix = prefix.substr(0, 6);
    auto counter = std::find_if(counters.begin(), counters.end(),
                                [&prefix](const auto& c) { return c.first == prefix; });
    if (counter == counters.end()) counter = counters.insert(counters.end(), {prefix, 0});
    std::string row;
    do {
      std::string number = "~" + std::to_string(++counter->second);
      row = prefix.substr(0, basechars - number.size()) + number;
    } while (std::find(taken.begin(), taken.end(), row) != taken.end());
    rows.push_back(shownname(row));
  }
  return rows;
}

void putslot(int index, const std::string& row) {
  size_t n = std::min<size_t>(row.size(), basechars);
  std::memcpy(slots[index], row.data(), n);
  slots[index][n] = '\0';
}

// IMAGES and PCX switch the source before the listing; a listing left
// without a file must not leave the kept name to be drawn as the other kind
// of picture. Its extension says which kind it is, as it did when chosen.
void keepsourceofname() {
  const char* name = gamestate.picturename.c_str();
  if (hasextension(name, ".GRF")) gamestate.picturesource = 1;
  if (hasextension(name, ".PCX")) gamestate.picturesource = 0;
}

}  // namespace

std::string shownname(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return out;
}

// Only a regular file counts: a folder opens with fopen here, unlike on DOS,
// and a FIFO or a device named like a picture would block the open for good.
uint8_t picturefileopens(const std::string& name) {
  if (name.empty()) return 0;
  std::FILE* f = pc::openregular(name.c_str());
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

uint8_t pickpicture() {
  const bool grf = gamestate.picturesource == 1;
  const char* ext = grf ? ".GRF" : ".PCX";
  for (int i = 0; i < 18; ++i) items[i] = slots[i];

  for (;;) {  // one pass per listing from the first file
    std::vector<std::string> names = listpictures(ext);
    std::vector<std::string> rows = rownames(names, std::strlen(ext));
    if (names.empty()) {
      putmessage(grf ? "NO GRF FILE FOUND" : "NO PCX FILE FOUND", 1, gamestate.mouseinuse, 500);
      keepsourceofname();
      return 0;
    }
    bool more = false;
    size_t next = 0;  // the next entry the search would find
    for (;;) {        // one pass per page
      const size_t pagestart = next;
      int16_t count = 1;
      while (next < names.size()) {
        putslot(count, rows[next]);
        ++count;
        ++next;
        if (count == pagenames + 1) {
          more = true;
          break;
        }
      }
      if (more) {
        std::strcpy(slots[count], "* MORE *");
        ++count;
      }
      uint8_t chosen = popupmenu(items, &pickerselection, count,
                                 static_cast<int16_t>(screeninfo.maxcolour),
                                 static_cast<int16_t>(screeninfo.backcolour), gamestate.mouseinuse);
      if (more && chosen == count - 1) {
        if (next < names.size()) continue;  // the next page
        break;                              // past the last: from the first file again
      }
      // Leaving without a file keeps the picture in force, name and source
      // together: the open test alone then says whether the player has a
      // picture.
      if (chosen != menucancelled && chosen != 0) {
        gamestate.picturename = names[pagestart + chosen - 1];
        gamestate.puzzleover = 1;
      } else {
        keepsourceofname();
      }
      return picturefileopens(gamestate.picturename);
    }
  }
}

// The picture file picker: the GRF or PCX files of the current folder in
// pages of fifteen, through the pop-up menu.
#include "pictures/picker.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// The folder's entries that can be opened as pictures: regular files with
// the extension in any case, or links to one; hidden (dot) names left out.
// A folder, a link that leads nowhere or round in a loop, a device or a pipe
// named like a picture is not one: choosing it could only do nothing, or
// hang the open test.
std::vector<std::string> listpictures(const char* ext) {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' || !hasextension(name, ext)) continue;
    struct stat info;
    if (entry->d_type == DT_REG || (entry->d_type != DT_DIR && stat(name, &info) == 0 && S_ISREG(info.st_mode)))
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

// A byte the font has no glyph for shows as '?'.
std::string printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return text;
}

// What the rows show of each listed name, in upper case as DOS lists names:
// its base name, or the short form DOS gave a base name longer than a DOS
// name: the first six characters, blanks and dots left out, then ~1, ~2, ...
// in name order among the names that begin alike. Names that differ only in
// case are one name to DOS: the first of them in name order (capitals sort
// first) shows it, and the others get short forms too, so that no two rows
// look the same. A number that would give the name of a listed file, or
// another row, is passed over.
std::vector<std::string> rownames(const std::vector<std::string>& names, size_t extlength) {
  std::vector<std::string> bases, rows;
  for (const std::string& name : names) bases.push_back(uppercase(name.substr(0, name.size() - extlength)));
  std::unordered_set<std::string> taken;
  for (const std::string& base : bases)
    if (base.size() <= basechars) taken.insert(base);
  std::unordered_set<std::string> shown;          // short names shown as they are
  std::unordered_map<std::string, int> counters;  // prefix, last number given
  for (const std::string& base : bases) {
    if (base.size() <= basechars && shown.insert(base).second) {
      rows.push_back(printable(base));
      continue;
    }
    std::string prefix;
    for (char c : base)
      if (c != ' ' && c != '.') prefix += c;
    prefix = prefix.substr(0, 6);
    int& counter = counters[prefix];
    std::string row;
    do {
      std::string number = "~" + std::to_string(++counter);
      row = prefix.substr(0, basechars - number.size()) + number;
    } while (!taken.insert(row).second);
    rows.push_back(printable(row));
  }
  return rows;
}

// The name each listed file shows on the message line: its row and the
// extension, as DOS would have named it. From the last listing of its kind.
std::unordered_map<std::string, std::string> dosnames;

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
  auto listed = dosnames.find(name);
  return listed != dosnames.end() ? listed->second : printable(uppercase(name));
}

// Names on DOS ignore case: a name that no entry has as it stands finds the
// first entry, in name order, that has it in another case.
std::string picturefile(const std::string& name) {
  struct stat info;
  if (name.empty() || name.find('/') != std::string::npos || lstat(name.c_str(), &info) == 0) return name;
  std::string found;
  DIR* dir = opendir(".");
  if (!dir) return name;
  while (dirent* entry = readdir(dir))
    if (strcasecmp(entry->d_name, name.c_str()) == 0 && (found.empty() || nameorder(entry->d_name, found)))
      found = entry->d_name;
  closedir(dir);
  return found.empty() ? name : found;
}

// Only a regular file counts: a folder opens with fopen here, unlike on DOS,
// and a FIFO or a device named like a picture would block the open for good.
uint8_t picturefileopens(const std::string& name) {
  if (name.empty()) return 0;
  std::FILE* f = pc::openregular(picturefile(name).c_str());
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
    for (auto it = dosnames.begin(); it != dosnames.end();)  // the other kind's names stay
      it = hasextension(it->first.c_str(), ext) ? dosnames.erase(it) : std::next(it);
    for (size_t i = 0; i < names.size(); i++) dosnames[names[i]] = rows[i] + ext;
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

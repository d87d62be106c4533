// The tests a picture file of the player's own must pass before the game is
// given it: a GRF file must pass every test the renderer makes under the
// name it will be opened by, and it keeps the name it is bound to.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "convert/convert.h"
#include "pictures/grfheader.h"

namespace convert {

namespace {

// A name the picker lists and the game opens: one to eight characters a
// DOS name may hold, a dot and the extension.
bool listable(const std::string& stem) {
  if (stem.empty() || stem.size() > 8) return false;
  for (char c : stem) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7F || std::strchr("./\\*?\"<>|:+=;,[]", c) != nullptr) return false;
  }
  return true;
}

}  // namespace

std::string grfproblem(const uint8_t* data, size_t size, const std::string& name) {
  if (size == 0) return "the file is empty";
  const grfheaderread h = readgrfheader(data, size);
  if (size < sizeof(grfheadertype)) return "the file is too short to be a GRF picture";
  if (h.failures != 0) return "not a GRF picture (its header fails the format's tests)";
  if (grfnamefailures(h.check, name.c_str()) != 0) return "the file is bound to another name than " + name;
  // The outline stream as the renderer reads it.
  grfbytes in{data, size, sizeof(grfheadertype)};
  grfoutline outline(in, h.check);
  while (outline.position() < h.fields.datalength) {
    int value = outline.databyte();
    if (value >= 0 && (value & 0xC0) == 0xC0) outline.databyte();
  }
  if (outline.failures() != 0) return "the picture data is damaged (its check bytes fail)";
  return "";
}

std::string dosname(const std::string& filename, const std::string& extension) {
  std::string name = filename.substr(filename.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '_' || c == '-') out += static_cast<char>(std::toupper(u));
    if (out.size() == 8) break;
  }
  return (out.empty() ? "PICTURE" : out) + extension;
}

std::string freename(const std::string& name, const std::function<bool(const std::string&)>& taken) {
  if (!taken(name)) return name;
  const size_t dot = name.rfind('.');
  const std::string stem = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot);
  for (int n = 1; n < 100000000; n++) {
    const std::string number = std::to_string(n);
    const std::string candidate = stem.substr(0, 8 - std::min<size_t>(8, number.size())) + number + extension;
    if (!taken(candidate)) return candidate;
  }
  return "";
}

std::string boundname(const uint8_t* data, size_t size, const std::string& filename, std::string& why) {
  std::string base = filename.substr(filename.find_last_of('/') + 1);
  const size_t dot = base.rfind('.');
  std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
  // As it stands; without the copy mark a browser adds to a second download
  // ("cat (1).grf") or a file manager to a copy ("cat - Copy.grf"); without
  // its blanks and other characters a DOS name cannot hold.
  std::vector<std::string> stems = {stem};
  for (const char* mark : {" (", "(", " - Copy", " - copy", " copy"}) {
    const size_t at = stem.rfind(mark);
    if (at != std::string::npos && at > 0) stems.push_back(stem.substr(0, at));
  }
  stems.push_back(dosname(stem, ""));
  for (const std::string& s : stems) {
    const std::string name = grfrules::checkedname(s.c_str()) + ".GRF";
    if (listable(s) && grfproblem(data, size, name).empty()) return name;
  }
  why = grfproblem(data, size, dosname(stem, ".GRF"));
  const grfheaderread h = readgrfheader(data, size);
  if (why.rfind("the file is bound", 0) == 0) {
    // What the checks ask for: the name's length and its first two characters.
    const int length = (h.check[1] - h.check[0] + grfrules::checkmodulus * 4) % grfrules::checkmodulus;
    const int first = (h.check[2] - h.check[1] + grfrules::checkmodulus) % grfrules::checkmodulus;
    const int second = (h.check[3] - h.check[2] + grfrules::checkmodulus) % grfrules::checkmodulus;
    why = "the file is bound to another name";
    if (length >= 6 && length <= 12 && std::isprint(first) && std::isprint(second))
      why += ", one of " + std::to_string(length) + " characters that begins " + static_cast<char>(first) +
             static_cast<char>(second) + " (as " + static_cast<char>(first) + static_cast<char>(second) +
             std::string(static_cast<size_t>(length - 6), '?') + ".GRF); grfmake makes it again under a new name";
  }
  return "";
}

}  // namespace convert

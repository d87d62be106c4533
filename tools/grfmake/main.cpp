// grfmake: makes GRF pictures for the game, from a colour picture or from an
// outline drawing with a list of fill seeds.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <stdexcept>

#include "grfmake.h"
#include "platform/files.h"

namespace {

using namespace grfmake;

const char* const usage =
    "usage: grfmake [--colours N] [--minarea N] [--smooth N] [--name NAME] PICTURE [OUT.GRF]\n"
    "       grfmake --outline OUTLINE --seeds SEEDS [--name NAME] OUT.GRF\n"
    "       grfmake --preview PREFIX [--modes LETTERS] FILE.GRF\n"
    "       grfmake --check FILE.GRF...\n";

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "grfmake: %s\n", message.c_str());
  std::exit(2);
}

std::string basename(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int number(const std::string& text, const char* what, int low, int high) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high)
    fail(std::string(what) + " must be a number from " + std::to_string(low) + " to " + std::to_string(high));
  return static_cast<int>(v);
}

// The seed list of the outline mode. Lines:
//   X Y COLOUR SHADE PATTERN     a fill seed in 640 x 350 coordinates
//   palette V0 V1 ... V15        the sixteen EGA values (default: standard)
//   cga PALETTE BACKGROUND       CGA palette 0-3 and background 0-15
// Blank lines and lines from # on are ignored.
void readseeds(const std::string& path, std::vector<grffilltype>& fills, colourplan& plan) {
  std::FILE* f = pc::openregular(path.c_str());
  if (f == nullptr) fail("cannot open " + pc::fileerror(path, errno));
  std::string text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  std::fclose(f);
  std::istringstream in(text);
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    lineno++;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    std::string where = path + ":" + std::to_string(lineno) + ": ";
    if (w[0] == "palette") {
      if (w.size() != 17) fail(where + "palette needs sixteen values");
      for (int i = 0; i < 16; i++) plan.palette[i] = static_cast<uint8_t>(number(w[i + 1], "a palette value", 0, 63));
    } else if (w[0] == "cga") {
      if (w.size() != 3) fail(where + "cga needs a palette and a background");
      plan.cgapalette = static_cast<uint8_t>(number(w[1], "the CGA palette", 0, 3));
      plan.cgabackground = static_cast<uint8_t>(number(w[2], "the CGA background", 0, 15));
    } else if (w.size() == 5) {
      grffilltype f;
      f.x = static_cast<int16_t>(number(w[0], "a seed x", 0, grfrightlimit - 1));
      f.y = static_cast<int16_t>(number(w[1], "a seed y", 0, grfrows - 1));
      f.colour = static_cast<uint8_t>(number(w[2], "a colour", 1, 15));
      f.shade = static_cast<uint8_t>(number(w[3], "a shade", 0, 15));
      f.pattern = static_cast<uint8_t>(number(w[4], "a pattern", 0, 5));
      fills.push_back(f);
    } else {
      fail(where + "expected X Y COLOUR SHADE PATTERN, palette or cga");
    }
  }
}

// Outline mode: dark pixels are ink; each seed's region, as the game fills
// it at full size, is given seeds on the scaled screens too.
void makefromoutline(const rgbimage& image, std::vector<grffilltype>& fills, outline& lines) {
  rgbimage full = image;
  if (image.width != grfwidth || image.height != 350) full = resize(image, grfwidth, 350);
  for (int y = 0; y < grfrows; y++)
    for (int x = 0; x < grfwidth; x++) {
      const float* p = &full.pixels[(static_cast<size_t>(y) * grfwidth + x) * 3];
      lines.ink[y * grfwidth + x] = lightness({p[0], p[1], p[2]}) < 50.0f ? 1 : 0;
    }
  for (int x = 0; x < grfwidth; x++) lines.ink[(grfrows - 1) * grfwidth + x] = 1;

  // Regions at full size, in four directions, labelled by their first seed.
  std::vector<int> label(grfwidth * grfrows, -1);
  std::vector<seedpoint> given;
  for (size_t i = 0; i < fills.size(); i++) {
    const grffilltype& f = fills[i];
    given.push_back({f.x, f.y, static_cast<int>(i)});
    int start = f.y * grfwidth + f.x;
    if (lines.ink[start]) {
      std::fprintf(stderr, "grfmake: warning: seed %zu at (%d,%d) lies on ink and fills nothing\n", i + 1, f.x,
                   f.y);
      continue;
    }
    if (label[start] >= 0) continue;
    std::vector<int> stack{start};
    label[start] = static_cast<int>(i);
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      int x = p % grfwidth, y = p / grfwidth;
      const int next[4] = {x > 1 ? p - 1 : -1, x < grfrightlimit - 1 ? p + 1 : -1, y > 1 ? p - grfwidth : -1,
                           y < grfrows - 1 ? p + grfwidth : -1};
      for (int q : next)
        if (q >= 0 && !lines.ink[q] && label[q] < 0) label[q] = static_cast<int>(i), stack.push_back(q);
    }
  }
  std::vector<grffilltype> all;
  for (const seedpoint& s : chooseseeds(lines, label, given)) {
    grffilltype f = fills[s.label];
    f.x = s.x;
    f.y = s.y;
    all.push_back(f);
  }
  fills = all;
}

// The letters of the game that choose a screen.
const char* const screenletters = "VEFLNHCGMQ";

int run(int argc, char** argv) {
  pictureoptions opt;
  std::string outlinepath, seedspath, name, previewprefix, modes = "VCG";
  std::vector<std::string> rest;
  bool check = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(a + " needs a value (grfmake --help shows the usage)");
      return argv[++i];
    };
    if (a == "--colours") opt.colours = number(value(), "--colours", 1, 14);
    else if (a == "--minarea") opt.minarea = number(value(), "--minarea", 1, 100000);
    else if (a == "--smooth") opt.smoothing = number(value(), "--smooth", 0, 10);
    else if (a == "--name") name = value();
    else if (a == "--outline") outlinepath = value();
    else if (a == "--seeds") seedspath = value();
    else if (a == "--preview") previewprefix = value();
    else if (a == "--modes") modes = value();
    else if (a == "--check") check = true;
    else if (a == "--help") {
      std::fputs(usage, stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') fail("unknown option " + a + " (grfmake --help shows the usage)");
    else rest.push_back(a);
  }
  if (check) {
    if (rest.empty()) fail("--check needs one or more GRF files");
    int status = 0;
    for (const std::string& path : rest) {
      checkresult r = checkpicture(path, stdout);
      if (r == checkresult::unreadable) status = 2;
      else if (r == checkresult::twins && status == 0) status = 1;
    }
    return status;
  }
  if (!previewprefix.empty()) {
    if (rest.size() != 1) fail("--preview needs one GRF file");
    if (modes.empty()) fail("--modes needs at least one screen letter: " + std::string(screenletters));
    for (char& c : modes) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (std::strchr(screenletters, c) == nullptr)
        fail(std::string("--modes: unknown screen letter '") + c + "' (the letters are " + screenletters + ")");
    }
    std::string error;
    if (!preview(rest[0], previewprefix, modes, error)) fail(error);
    return 0;
  }
  const bool outlinemode = !outlinepath.empty() || !seedspath.empty();
  if (outlinemode && (outlinepath.empty() || seedspath.empty() || rest.size() != 1))
    fail("the outline mode needs --outline, --seeds and one output file");
  // Without an output name the picture goes into the player's own folder.
  const bool intoown = !outlinemode && rest.size() == 1;
  if (!outlinemode && !intoown && rest.size() != 2)
    fail("expected a picture and an output file (grfmake --help shows the usage)");
  if (intoown && name.find('/') != std::string::npos) fail("--name names a file, not a folder");
  std::string error;
  const std::string out = intoown ? ownpicturepath(name.empty() ? dosname(rest[0]) : name, error) : rest.back();
  if (out.empty()) fail(error);
  if (name.empty()) name = basename(out);
  if (name.empty()) fail("the output needs a file name");

  const std::string input = outlinemode ? outlinepath : rest[0];
  for (const std::string& in : {input, seedspath})
    if (!in.empty() && pc::samefile(in, out)) fail(out + " would write over the input " + in);
  rgbimage image;
  if (!loadimage(input, image, error)) fail(error);

  outline lines;
  std::vector<grffilltype> fills;
  colourplan plan;
  static const uint8_t standard[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::copy(standard, standard + 16, plan.palette);
  if (outlinemode) {
    readseeds(seedspath, fills, plan);
    makefromoutline(image, fills, lines);
  }
  std::vector<uint8_t> bytes;
  if (outlinemode) {
    bytes = encodegrf(lines, fills, plan, name, error);
  } else {
    // A busy picture can need more outline than a file holds: simplify it
    // step by step, with more smoothing and larger specks, until it fits.
    for (int attempt = 0; attempt < 8 && bytes.empty(); attempt++) {
      lines = outline();
      makefrompicture(image, opt, lines, fills, plan);
      bytes = encodegrf(lines, fills, plan, name, error);
      opt.smoothing = std::min(opt.smoothing + 1, 10);
      opt.minarea *= 2;
    }
  }
  if (bytes.empty()) fail(error);
  if (!pc::writewholefile(out, bytes.data(), bytes.size(), error)) fail("cannot write " + error);
  if (intoown) reportownpicture(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A picture too large for memory, or anything else thrown, ends with the
  // tool's own one line and status, never an abort.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    fail("out of memory");
  } catch (const std::exception& e) {
    fail(e.what());
  }
}

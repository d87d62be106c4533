// grfmake: makes GRF pictures for the game, from a colour picture or from an
// outline drawing with a list of fill seeds.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <sstream>
#include <stdexcept>

#include "grfmake.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace {

using namespace grfmake;

// Turns the command line into one of four jobs, tried in this order: checking files, drawing
// previews, making a picture from a colour image, or making a GRF from an outline and a seed list.
// The colour path loads the image, has the picture made in memory and writes it in one go. The
// outline path reads seeds and palette first, then marks the ink and swaps the given seeds for the
// chosen ones before encoding. Errors all end in fail, which never returns, so each step may rely
// on the one before it. The exit status is what run returns.
const char* const usage =
    "usage: grfmake [OPTION...] PICTURE [OUT.GRF | OUT.PCX]\n"
    "       grfmake --outline OUTLINE --seeds SEEDS [--name NAME] OUT.GRF\n"
    "       grfmake --preview PREFIX [--modes LETTERS] FILE.GRF\n"
    "       grfmake --check FILE.GRF|FILE.PCX...\n";

// Printed after usage by --help. The ranges and defaults given here are repeated from run, where
// the number() calls and the initial value of modes set them, so a change to one needs the same
// change in the other.
const char* const help =
    "\n"
    "Makes a puzzle picture for TILVEN from a picture (PNG, PNM, JPEG, GIF, BMP, WebP, ...).\n"
    "Without OUT it goes into your own pictures folder (tilven --own-pictures), as a GRF\n"
    "when the picture is a flat drawing whose squares the game can tell apart, else as a\n"
    "dithered PCX, marked where plain squares would look alike; the name is the picture's,\n"
    "in 8.3 upper case, or the next free one (ROSE1.PCX, ...) when that is taken. With OUT,\n"
    "its extension chooses the format, and OUT is written as named.\n"
    "\n"
    "  --format auto|grf|pcx  what to make (default auto: GRF for a flat drawing that\n"
    "                         passes the look-alike check, else PCX)\n"
    "  --name NAME            without OUT: the name in your pictures folder (made 8.3\n"
    "                         upper case, with the right extension); with OUT: bind the\n"
    "                         GRF to NAME instead of OUT's own name\n"
    "  --replace              without OUT: replace a picture of the same name in your\n"
    "                         pictures folder instead of taking the next free name\n"
    "  --no-marks             a GRF as drawn: no small marks scattered over plain areas\n"
    "                         where squares would look alike\n"
    "  --colours N            GRF: at most N fill colours (1-14, default 14)\n"
    "  --minarea N            GRF: regions under N pixels join a neighbour (default 40)\n"
    "  --smooth N             GRF: passes of the smoothing filter (0-10, default 1)\n"
    "  --outline OUTLINE      a GRF from an outline drawing (black ink on white) ...\n"
    "  --seeds SEEDS          ... and its list of fills (X Y COLOUR SHADE PATTERN a line)\n"
    "  --preview PREFIX       draw FILE.GRF as the game does; writes PREFIX-V.png, ...\n"
    "  --modes LETTERS        the screens --preview draws (default VCG; letters VEFLNHCGMQ)\n"
    "  --check                for each GRF or PCX file, the squares that look alike on\n"
    "                         every screen and level; status 1 when some that look alike\n"
    "                         do not share the game's number (below MASTER a GRF's never do)\n"
    "  --help                 this text\n"
    "\n"
    "Exit status: 0 done; 1 a picture was written (OUT) or checked whose look-alike squares\n"
    "would each need their own place; 2 an error (one line on standard error says why).\n"
    "See grfmake(1) and /usr/share/doc/tilven for more.\n";

// Being noreturn, it can stand inside a condition or a value lambda with no return after it: the
// code that follows counts on the failed case being gone.
[[noreturn]] void fail(const std::string& message) { pc::refuse("grfmake", message); }

// A path that ends in a slash gives an empty name ("pics/" gives ""), which the callers refuse
// where they take the picture's name from the output.
std::string basename(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The whole text has to be a decimal number: "12x" stops at the x and is refused. Empty text is
// tested by itself, because strtol makes it 0 with nothing left over, which would pass wherever
// low is 0. A number too long for a long comes back as the largest or smallest long and so falls
// outside the range.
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
  // errno still holds the reason for the failed open, so nothing may be called between the open
  // and this line.
  if (f == nullptr) fail("cannot open " + pc::fileerror(path, errno));
  std::string text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  std::fclose(f);
  std::istringstream in(text);
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so that the number in a message is the
    // one an editor shows.
    lineno++;
    // Without a # find gives npos, and substr then keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    std::string where = path + ":" + std::to_string(lineno) + ": ";
    // The two keywords are tested before the count of words, so a palette line with four values
    // gets its own message instead of being read as a seed. A later palette or cga line overwrites
    // an earlier one, while seeds add up in the order of the file.
    if (w[0] == "palette") {
      // Seventeen words: the keyword and its sixteen values, which is why value i is word i + 1
      // below.
      if (w.size() != 17) fail(where + "palette needs sixteen values");
      for (int i = 0; i < 16; i++) plan.palette[i] = static_cast<uint8_t>(number(w[i + 1], "a palette value", 0, 63));
    } else if (w[0] == "cga") {
      if (w.size() != 3) fail(where + "cga needs a palette and a background");
      plan.cgapalette = static_cast<uint8_t>(number(w[1], "the CGA palette", 0, 3));
      plan.cgabackground = static_cast<uint8_t>(number(w[2], "the CGA background", 0, 15));
    } else if (w.size() == 5) {
      grffilltype f;
      // The limits on x and y keep a seed inside the ink and label arrays, which makefromoutline
      // indexes with y * grfwidth + x and no further test.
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
  // Worked on as a copy, since the caller's image is const and may need another size before its
  // pixels line up with the seeds' coordinates.
  rgbimage full = image;
  if (image.width != grfwidth || image.height != 350) full = resize(image, grfwidth, 350);
  for (int y = 0; y < grfrows; y++)
    for (int x = 0; x < grfwidth; x++) {
      const float* p = &full.pixels[(static_cast<size_t>(y) * grfwidth + x) * 3];
      // Three floats a pixel, row after row. Lightness under 50 is ink, so the grey edges of a
      // smoothed line fall to one side or the other and leave no third kind of pixel.
      lines.ink[y * grfwidth + x] = lightness({p[0], p[1], p[2]}) < 50.0f ? 1 : 0;
    }
  // The last row becomes ink whatever the drawing has there, which closes the regions at the
  // bottom. A seed placed on that row therefore gets the warning below.
  for (int x = 0; x < grfwidth; x++) lines.ink[(grfrows - 1) * grfwidth + x] = 1;

  // Regions at full size, in four directions, labelled by their first seed.
  std::vector<int> label(grfwidth * grfrows, -1);
  // Holds every seed, with its index in fills as its label, even one that lies on ink or in a
  // region already filled.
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
    // A second seed in a region fills nothing new: the region keeps the label of the first.
    if (label[start] >= 0) continue;
    // A stack of its own instead of recursion, as one open region can cover most of the screen.
    // Pixels are labelled when pushed, not when popped, so none is pushed twice.
    std::vector<int> stack{start};
    label[start] = static_cast<int>(i);
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      int x = p % grfwidth, y = p / grfwidth;
      // -1 stands for no neighbour. A step left or up has to land on column or row 1 or beyond, so
      // from x = 1 there is no left neighbour, and a fill begun inside never enters column 0 or
      // row 0. The tests on x also stop a step from running over into the row above or below.
      const int next[4] = {x > 1 ? p - 1 : -1, x < grfrightlimit - 1 ? p + 1 : -1, y > 1 ? p - grfwidth : -1,
                           y < grfrows - 1 ? p + grfwidth : -1};
      for (int q : next)
        if (q >= 0 && !lines.ink[q] && label[q] < 0) label[q] = static_cast<int>(i), stack.push_back(q);
    }
  }
  // Gathered apart from fills, because the loop still looks up the original seeds by label; one
  // original may serve several chosen points.
  std::vector<grffilltype> all;
  for (const seedpoint& s : chooseseeds(lines, label, given)) {
    // Colour, shade and pattern come from the seed that named the region; only the position is
    // replaced.
    grffilltype f = fills[s.label];
    f.x = s.x;
    f.y = s.y;
    all.push_back(f);
  }
  fills = all;
}

// The letters of the game that choose a screen.
const char* const screenletters = "VEFLNHCGMQ";

// The format an output name asks for: .PCX a PCX, anything else a GRF.
format formatof(const std::string& path) {
  // Cut to the file name first, so that a dot in a folder's name is not taken for an extension:
  // "my.pcx/rose" asks for a GRF.
  const std::string name = basename(path);
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".PCX" ? format::pcx : format::grf;
}

// Gives .GRF for format::automatic too, so callers pass a format that is already settled where the
// answer matters.
const char* extension(format f) { return f == format::pcx ? ".PCX" : ".GRF"; }

// The name a picture gets in the player's folder: name itself, or with
// replace false, the first free one of name, NAME1, ... (compared whatever
// the case, as the game finds its files).
std::string nameinfolder(const std::string& folder, const std::string& name, bool replace) {
  if (replace) return name;
  std::vector<std::string> present;
  std::error_code error;
  // With the error code given, a folder that cannot be opened counts as empty instead of throwing,
  // and name itself is then free.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string n = entry.path().filename().string();
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    present.push_back(n);
  }
  // The names present were raised to upper case, so name must come in upper case as well or a
  // taken one would look free.
  const std::string free = freename(name, [&](const std::string& n) {
    return std::find(present.begin(), present.end(), n) != present.end();
  });
  if (free.empty()) fail("no free name like " + name + " in " + folder + " (--replace replaces it)");
  return free;
}

// Picture mode: a GRF or a PCX; status 1 for an OUT.GRF left with squares alike.
int picturemode(const std::string& input, const std::string& output, const std::string& givenname,
                pictureoptions opt, format want, bool replace) {
  const bool intoown = output.empty();
  if (!intoown && want != format::automatic && want != formatof(output))
    fail(std::string("--format ") + (want == format::pcx ? "pcx" : "grf") + " writes a " + extension(want) +
         " file, not " + basename(output));
  // From here on a named output has a definite format; only a picture for the player's folder can
  // still be automatic.
  if (!intoown) want = formatof(output);
  if (intoown && givenname.find('/') != std::string::npos) fail("--name names a file, not a folder");
  if (!intoown && pc::samefile(input, output)) fail(output + " would write over the input " + input);
  std::string error, folder;
  if (intoown) {
    // Must end in a slash, as the chosen name is simply appended to it further down.
    folder = ownpicturepath("", error);
    if (folder.empty()) fail(error);
  }
  // The name a GRF is bound to is the one it will be played by: in the
  // player's folder, a free one unless --replace.
  const std::string stemfrom = givenname.empty() ? input : givenname;
  // Settled before the picture is made, because makepicture is given the name. The kind is not
  // known yet in the player's folder, so the name is chosen as if for a GRF.
  const std::string name = intoown              ? nameinfolder(folder, dosname(stemfrom, ".GRF"), replace)
                           : givenname.empty() ? basename(output)
                                               : givenname;
  if (name.empty()) fail("the output needs a file name");

  rgbimage image;
  if (!loadimage(input, image, error)) fail(error);
  const madepicture made = makepicture(image, opt, want, name);
  if (made.bytes.empty()) fail(made.error);
  std::string out = output;
  std::string renamed;
  if (intoown) {
    // A GRF has to keep the name it was made with, while a PCX gets a search of its own under its
    // own extension. For rose.png with ROSE.GRF free and ROSE.PCX taken, a PCX becomes ROSE1.PCX.
    const std::string wanted = dosname(stemfrom, extension(made.kind));
    const std::string chosen = made.kind == format::grf ? name : nameinfolder(folder, wanted, replace);
    if (chosen != wanted) renamed = wanted + " is taken, so it is " + chosen + " (--replace replaces it)";
    out = folder + chosen;
    // The same test as for a named output, made only now because the path was not known until the
    // format was.
    if (pc::samefile(input, out)) fail(out + " would write over the input " + input);
    // The player's folder never gets a picture that cannot be finished.
    if (!made.passes)
      fail("not written: some squares of the picture look exactly alike yet would each need their own place, "
           "so it could not be finished; leave out --format grf, or --no-marks, to make it a PCX or mark it");
  }
  if (!pc::writewholefile(out, made.bytes.data(), made.bytes.size(), error)) fail("cannot write " + error);
  std::printf("grfmake: wrote %s, a %s picture: %s\n", out.c_str(), made.kind == format::pcx ? "PCX" : "GRF",
              made.how.c_str());
  if (!renamed.empty()) std::printf("grfmake: %s\n", renamed.c_str());
  // A picture that does not pass gets this far only with a named output: it is written all the
  // same, and the warning and status 1 tell of it.
  if (made.passes) return 0;
  std::fprintf(stderr,
               "grfmake: warning: some squares of %s look exactly like another, yet each must go to its\n"
               "grfmake: warning: own place, so the puzzle cannot be finished at every level\n"
               "grfmake: warning: (grfmake --check %s lists them; without --no-marks, or as a PCX, it can)\n",
               out.c_str(), out.c_str());
  return 1;
}

int run(int argc, char** argv) {
  pictureoptions opt;
  opt.marks = 1;
  format want = format::automatic;
  std::string outlinepath, seedspath, name, previewprefix, modes = "VCG";
  std::vector<std::string> rest;
  bool check = false, replace = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // Moves i past the value, so the loop does not read it again as an option. Whatever follows is
    // taken, even if it starts with a dash: "--name --replace" sets the name to --replace.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(a + " needs a value (grfmake --help shows the usage)");
      return argv[++i];
    };
    if (a == "--colours") opt.colours = number(value(), "--colours", 1, 14);
    else if (a == "--minarea") opt.minarea = number(value(), "--minarea", 1, 100000);
    else if (a == "--smooth") opt.smoothing = number(value(), "--smooth", 0, 10);
    else if (a == "--name") name = value();
    else if (a == "--no-marks") opt.marks = 0;
    else if (a == "--replace") replace = true;
    else if (a == "--format") {
      const std::string f = value();
      if (f == "auto") want = format::automatic;
      else if (f == "grf" || f == "GRF") want = format::grf;
      else if (f == "pcx" || f == "PCX") want = format::pcx;
      else fail("--format must be auto, grf or pcx");
    } else if (a == "--outline") outlinepath = value();
    else if (a == "--seeds") seedspath = value();
    else if (a == "--preview") previewprefix = value();
    else if (a == "--modes") modes = value();
    else if (a == "--check") check = true;
    else if (a == "--help") {
      // Acts at once, so options after --help are not looked at, while a bad one before it has
      // already failed.
      std::fputs(usage, stdout);
      std::fputs(help, stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') fail("unknown option " + a + " (grfmake --help shows the usage)");
    else rest.push_back(a);
  }
  if (check) {
    if (rest.empty()) fail("--check needs one or more GRF files");
    int status = 0;
    for (const std::string& path : rest) {
      // The worst result wins: an unreadable file sets 2, and a later file with twins cannot lower
      // it to 1, since that needs status to be 0 still. The remaining files are checked either
      // way.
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
      // Changed in place, so preview receives upper-case letters.
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (std::strchr(screenletters, c) == nullptr)
        fail(std::string("--modes: unknown screen letter '") + c + "' (the letters are " + screenletters + ")");
    }
    std::string error;
    if (!preview(rest[0], previewprefix, modes, error)) fail(error);
    return 0;
  }
  // Either option alone chooses the outline mode, so that a forgotten partner is reported below
  // instead of the file being taken for a colour picture.
  const bool outlinemode = !outlinepath.empty() || !seedspath.empty();
  if (!outlinemode) {
    if (rest.size() != 1 && rest.size() != 2)
      fail("expected a picture and an output file (grfmake --help shows the usage)");
    if (replace && rest.size() == 2) fail("--replace is for your pictures folder; OUT is written as named");
    return picturemode(rest[0], rest.size() == 2 ? rest[1] : "", name, opt, want, replace);
  }
  if (outlinepath.empty() || seedspath.empty() || rest.size() != 1)
    fail("the outline mode needs --outline, --seeds and one output file");
  const std::string out = rest[0];
  if (name.empty()) name = basename(out);
  if (name.empty()) fail("the output needs a file name");
  // Tested before anything is read, so neither input can be replaced by the result.
  for (const std::string& in : {outlinepath, seedspath})
    if (pc::samefile(in, out)) fail(out + " would write over the input " + in);
  std::string error;
  rgbimage image;
  if (!loadimage(outlinepath, image, error)) fail(error);
  outline lines;
  std::vector<grffilltype> fills;
  colourplan plan;
  // The standard colours go in first, for readseeds to overwrite if the list has a palette line.
  std::copy(pc::egadefaultpalette, pc::egadefaultpalette + 16, plan.palette);
  readseeds(seedspath, fills, plan);
  makefromoutline(image, fills, lines);
  std::vector<uint8_t> bytes = encodegrf(lines, fills, plan, name, error);
  if (bytes.empty()) fail(error);
  if (!pc::writewholefile(out, bytes.data(), bytes.size(), error)) fail("cannot write " + error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A picture too large for memory, or anything else thrown, ends with the
  // tool's own one line and status, never an abort.
  try {
    // std::bad_alloc is itself a std::exception, so its handler has to stand before the general
    // one to give its own message.
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    fail("out of memory");
  } catch (const std::exception& e) {
    fail(e.what());
  }
}

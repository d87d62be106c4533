// grfmake: turns pictures into GRF files. The pieces share these records.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pictures/grf.h"

namespace grfmake {

// GRF geometry: a 640 x 350 screen, of which rows 0 to 336 hold the picture
// and column 639 is never drawn (the frame lies there).
constexpr int grfwidth = 640;
constexpr int grfrows = 337;
constexpr int grfrightlimit = 639;
constexpr int grfbottomlimit = 337;

struct rgbimage {
  int width = 0, height = 0;
  std::vector<float> pixels;  // linear light, r g b per pixel
};

// One bit per GRF pixel: true is ink.
struct outline {
  std::vector<uint8_t> ink = std::vector<uint8_t>(grfwidth * grfrows, 0);
  bool at(int x, int y) const { return ink[y * grfwidth + x] != 0; }
};

struct colourplan {
  uint8_t palette[16];      // EGA values; 0 is black (ink), 15 white (paper)
  uint8_t cgapalette = 3;   // CGAC0..CGAC3
  uint8_t cgabackground = 0;
};

// The largest picture grfmake reads: it is scaled down to 640 x 350 anyway,
// and a header may claim any size at all.
constexpr long maxpictureside = 16384;
constexpr long maxpicturepixels = 25000000;

// Loads PNG or binary PNM; false with a reason.
bool loadimage(const std::string& path, rgbimage& out, std::string& error);
// Area-averaged resize.
rgbimage resize(const rgbimage& in, int width, int height);

// Picture mode: quantise, clean up, draw borders, choose seeds and colours.
struct pictureoptions {
  int colours = 14;      // fill colours besides black and white
  int minarea = 40;      // smaller regions are specks
  int smoothing = 1;     // passes of the majority filter
};
void makefrompicture(const rgbimage& picture, const pictureoptions& opt, outline& lines,
                     std::vector<grffilltype>& fills, colourplan& plan);

// Seeds for every region in every screen geometry the game uses; label is
// the region label of each GRF pixel (-1 for ink). Returns one seed point
// per (mode, component), deduplicated, together with its label.
struct seedpoint {
  int16_t x, y;
  int label;
};
// Seeds already given come first and count; more are added where needed.
std::vector<seedpoint> chooseseeds(const outline& lines, const std::vector<int>& label,
                                   std::vector<seedpoint> seeds = {});


// The GRF file bound to name (the base name the game opens it by).
std::vector<uint8_t> encodegrf(const outline& lines, const std::vector<grffilltype>& fills,
                               const colourplan& plan, const std::string& name, std::string& error);

// The folder part of a path ("." when none, else with its final slash)
// and, in name, the file name.
std::string splitpath(const std::string& path, std::string& name);

// Opens the screen of an option letter in this process, headless.
void openscreen(char letter);
// Opens the screen of an option letter (V, C, G, ...) in this process and
// draws dir/name on it as the game draws a picture; false when dir cannot
// be entered. A file that fails the format's tests ends the program.
bool drawasgame(const std::string& dir, const std::string& name, char letter);
// True when the game can draw the file at all: a trial in a child process,
// since a file that fails its tests ends the program that draws it.
bool drawable(const std::string& dir, const std::string& name);

// Draws the file with the game's renderer on the screens of the given
// option letters (V, C, G, ...) and saves PREFIX-LETTER.png for each. False
// with a reason.
bool preview(const std::string& grfpath, const std::string& prefix, const std::string& letters,
             std::string& error);

// The look-alike check of one picture on every screen and level; prints
// its table to out.
enum class checkresult { passes, twins, unreadable };
checkresult checkpicture(const std::string& path, FILE* out);

// The player's own pictures: the 8.3 upper-case GRF name for a picture
// file, the path a file name gets in the own pictures folder (made and
// seeded when missing; empty with a reason on failure), and the report
// after writing.
std::string dosname(const std::string& picture);
std::string ownpicturepath(const std::string& name, std::string& error);
void reportownpicture(const std::string& path);

// Colour helpers (linear light).
struct rgb {
  float r, g, b;
};
rgb egacolour(int value);         // 6-bit rgbRGB
rgb rgbicolour(int index);        // CGA colours 0..15
void tolab(const rgb& c, float lab[3]);
float labdistance(const rgb& a, const rgb& b);
float lightness(const rgb& c);   // L*, 0..100

}  // namespace grfmake

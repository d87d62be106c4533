// Pictures of the player's own made into puzzle pictures: a photograph into
// a dithered sixteen-colour PCX, a flat drawing into a GRF outline with its
// fills, and the tests a picture file must pass before the game is given it.
// Shared by grfmake and the browser page; nothing here draws or opens files.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/screeninfo.h"
#include "pictures/grf.h"
#include "pictures/grfrules.h"
#include "platform/egacolours.h"

namespace convert {

// GRF geometry: a 640 x 350 screen, of which rows 0 to 336 hold the picture
// and column 639 is never drawn (the frame lies there).
constexpr int grfwidth = 640;
constexpr int grfrows = 337;
constexpr int grfrightlimit = 639;
constexpr int16_t grfbottomlimit = grfrules::fullbottomlimit;

// A PCX picture is shown at its own size from the top-left corner: it is
// made to fill the picture area of the 640 x 350 screens, above the message
// line.
constexpr int pcxwidth = 640;
constexpr int pcxheight = picturebottom(349) + 1;

struct rgbimage {
  int width = 0, height = 0;
  std::vector<float> pixels;  // linear light, r g b per pixel
};

// 8-bit sRGB pixels with alpha (r g b a), transparent parts laid on white.
rgbimage fromrgba(const uint8_t* rgba, int width, int height);
// Area-averaged resize.
rgbimage resize(const rgbimage& in, int width, int height);

// --- PCX: a picture of sixteen EGA colours (black first, white last),
// dithered, in four bit planes: every screen's PCX display reads it, and
// the sixteen-colour screens show exactly these colours.
// Plain areas are mended (mendplainareas): marks, how many were added.
std::vector<uint8_t> makepcx(const rgbimage& picture, int* marks = nullptr);
// Marks in a picture of colour numbers (width x height, sixteen EGA values
// darkest first) until no two squares look alike on any screen at any
// level, as the PCX kit shows it; how many marks went in.
int mendplainareas(std::vector<uint8_t>& index, int width, int height, const std::array<int, 16>& palette);

// --- GRF from a colour picture.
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

struct pictureoptions {
  int colours = 14;      // fill colours besides black and white
  int minarea = 40;      // smaller regions are specks
  int smoothing = 1;     // passes of the majority filter
  int marks = 0;         // 0: none; else the seed of small ink marks scattered over plain areas
};

// The regions of a picture: each GRF pixel's label (an index into colours,
// colours.size() for white, -1 for ink) and the EGA value of each colour.
struct regions {
  std::vector<int> colours;  // EGA values of the fill colours; white follows them
  std::vector<int> label;
  float error = 0;           // mean CIELAB distance of the picture to its region's mean colour
};

// Stage one: quantise, clean up, scatter marks; the outline between regions.
regions findregions(const rgbimage& picture, const pictureoptions& opt, outline& lines);
// Stage two: a seed and a fill for each colour class for every region.
void choosefills(const regions& r, const outline& lines, std::vector<grffilltype>& fills, colourplan& plan);
// Both stages; how far the picture strays from flat colours (regions::error).
float makefrompicture(const rgbimage& picture, const pictureoptions& opt, outline& lines,
                      std::vector<grffilltype>& fills, colourplan& plan);
// A picture that strays further than this from flat colours (mean CIELAB
// distance) is a photograph: as a GRF it would be abstract blobs.
constexpr float photoerror = 5.0f;

// Seeds for every region in every screen geometry the game uses; label is
// the region label of each GRF pixel (-1 for ink). Seeds already given come
// first and count; more are added where needed.
struct seedpoint {
  int16_t x, y;
  int label;
};
std::vector<seedpoint> chooseseeds(const outline& lines, const std::vector<int>& label,
                                   std::vector<seedpoint> seeds = {});

// The GRF file bound to name (the base name the game opens it by); empty
// with a reason when the outline does not fit.
std::vector<uint8_t> encodegrf(const outline& lines, const std::vector<grffilltype>& fills,
                               const colourplan& plan, const std::string& name, std::string& error);
// The GRF of a picture, simplified step by step until its outline fits a file.
std::vector<uint8_t> makegrf(const rgbimage& picture, pictureoptions opt, const std::string& name,
                             float& colourerror, std::string& error);

// --- Tests a picture file passes before the game is given it.
// Empty when the game draws a GRF file opened under name; else why not.
std::string grfproblem(const uint8_t* data, size_t size, const std::string& name);
// The 8.3 name a GRF file is bound to, found among the names a browser or a
// person may have given its copy (as it stands, without a " (1)" copy mark,
// without blanks); empty when none fits, with what the file asks for in why.
std::string boundname(const uint8_t* data, size_t size, const std::string& filename, std::string& why);
// The first of NAME.EXT, NAME1.EXT, NAME2.EXT, ... (the stem cut short to
// stay 8.3) that taken does not hold: a picture never replaces another of
// the same name unasked. Empty when every number is taken.
std::string freename(const std::string& name, const std::function<bool(const std::string&)>& taken);
// The 8.3 upper-case name (stem and extension) for a picture file's name.
std::string dosname(const std::string& filename, const std::string& extension);

// Colour helpers (linear light).
float linearlight(int value);  // an 8-bit sRGB value in linear light, 0..1
struct rgb {
  float r, g, b;
};
rgb egacolour(int value);         // 6-bit rgbRGB
rgb rgbicolour(int index);        // CGA colours 0..15
void tolab(const rgb& c, float lab[3]);
float labdistance(const rgb& a, const rgb& b);
float lightness(const rgb& c);   // L*, 0..100
// Which of n colours (CIELAB, three floats each) lies nearest an RGB pixel.
size_t nearestcolour(const float* p, const float* lab, size_t n);
// Up to keep of the 64 EGA colours, besides black and white, that show the
// picture best: each pixel to its nearest, the rarest merged away.
std::vector<int> choosecolours(const rgbimage& pic, int keep);

}  // namespace convert

// grfmake: turns pictures into puzzle pictures, GRF or PCX, and checks them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "convert/convert.h"

namespace grfmake {

// The conversion itself is shared with the browser page.
using namespace convert;

// The largest picture grfmake reads: it is scaled down to 640 x 350 anyway,
// and a header may claim any size at all.
constexpr long maxpictureside = 16384;
constexpr long maxpicturepixels = 25000000;

// Loads a picture (PNG and PNM read here, the other kinds through
// SDL2_image); false with a reason.
bool loadimage(const std::string& path, rgbimage& out, std::string& error);
// The folder part of a path ("." when none, else with its final slash)
// and, in name, the file name.
std::string splitpath(const std::string& path, std::string& name);

// The game's picture source for a file name: 0 for a PCX, 1 for a GRF.
uint8_t sourceof(const std::string& name);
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

// The look-alike check of one picture (GRF or PCX) on every screen and
// level; prints its table to out. twins: some squares look alike that the
// game does not give one number.
enum class checkresult { passes, twins, unreadable };
checkresult checkpicture(const std::string& path, FILE* out);

// A puzzle picture made from a colour picture: a GRF that passes the
// look-alike check (marked where needed; opt.marks 0 leaves it as drawn)
// or else a PCX; or the one format asked for. name binds a GRF.
enum class format { automatic, grf, pcx };
struct madepicture {
  format kind = format::grf;
  std::vector<uint8_t> bytes;  // empty with error on failure
  bool passes = false;         // no squares alike below MASTER (or a PCX)
  std::string how;             // why it became what it is
  std::string error;
};
madepicture makepicture(const rgbimage& image, const pictureoptions& opt, format want, const std::string& name);

// The player's own pictures: the path a file name gets in the own pictures
// folder (made and seeded when missing; empty with a reason on failure).
std::string ownpicturepath(const std::string& name, std::string& error);

}  // namespace grfmake

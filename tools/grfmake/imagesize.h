// The size a picture declares in its header, read before anything is
// decoded: a small file may claim a picture of any size, and a decoder
// would spend the time and memory of that size before grfmake could refuse
// it.
#pragma once
#include <cstdio>
#include <string>

namespace grfmake {

// The pictures grfmake reads itself, known by the first bytes of f: PNG
// (through libpng) and PNM of every kind, P1 to P6. Every other kind is
// read through SDL2_image (sdlimage.h). f is left at its start.
enum class ownkind { none, png, pnm };
ownkind ownkindof(std::FILE* f);

// What a picture's header declares, read as its decoder will read it.
struct declared {
  long width = 0, height = 0;
  ownkind own = ownkind::none;
  bool svg = false;       // SDL2_image decodes it as an SVG, which can be drawn at a size given
  std::string extension;  // the file name's, which SDL2_image is told (a TGA is known by it)
};

// The width and height that the picture in f declares, for every kind of
// file grfmake reads (PNG, PNM, JPEG, GIF, BMP, ICO and CUR, TGA, LBM, PCX,
// SVG, TIFF, XCF, XPM, XV, WebP, QOI), read from its header alone. path is
// the file's name: a TGA has no mark of its own and is known by its
// extension. Only a file of none of grfmake's own kinds is shown to
// SDL2_image's tests, opening that library. False, with a reason, for a
// file of no kind grfmake reads or one whose header is cut short, says
// nothing of its size, or says it in a way grfmake does not read. The
// file's position is left anywhere.
bool declaredsize(std::FILE* f, const std::string& path, declared& out, std::string& error);

}  // namespace grfmake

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

// The width and height that the picture in f declares, for every kind of
// file grfmake reads (PNG, PNM, JPEG, GIF, BMP, ICO and CUR, TGA, LBM, PCX,
// SVG, TIFF, XCF, XPM, XV, WebP, QOI), read from its header alone. path is
// the file's name: a TGA has no mark of its own and is known by its
// extension. Only a file of none of grfmake's own kinds is shown to
// SDL2_image's tests, opening that library. False, with a reason, for a file of no kind grfmake reads or
// one whose header is cut short or says nothing of its size. The file's
// position is left anywhere.
bool declaredsize(std::FILE* f, const std::string& path, long& width, long& height, std::string& error);

}  // namespace grfmake

// The size a picture declares in its header, read before anything is
// decoded: a small file may claim a picture of any size, and a decoder
// would spend the time and memory of that size before grfmake could refuse
// it.
#pragma once
#include <cstdio>
#include <string>

namespace grfmake {

// The width and height that the picture in f declares, for every kind of
// file grfmake reads (PNG, PNM, JPEG, GIF, BMP, ICO and CUR, TGA, LBM, PCX,
// SVG, TIFF, XCF, XPM, XV, WebP, QOI), read from its header alone. path is
// the file's name: a TGA has no mark of its own and is known by its
// extension. False, with a reason, for a file of no kind grfmake reads or
// one whose header is cut short or says nothing of its size. The file's
// position is left anywhere.
bool declaredsize(std::FILE* f, const std::string& path, long& width, long& height, std::string& error);

}  // namespace grfmake

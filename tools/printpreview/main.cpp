// printpreview: shows what a 9-pin printer would put on paper for a stream
// of printer bytes (such as a screen dump sent to a file with --lpt1).
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "escp.h"
#include "sheet.h"

namespace {

const char* const usage = "usage: printpreview INPUT.prn OUTPUT.png";

void printhelp() {
  std::printf(
      "%s\n"
      "Renders the bytes sent to a 9-pin ESC/P dot-matrix printer as the printer\n"
      "would put them on paper: US letter sheets (8.5 x 11 inches) at %d pixels an\n"
      "inch, round dots, bit images by their density (ESC * 4: 80 dots an inch),\n"
      "line feeds by the spacing in force (ESC 1: 7/72 inch), a new sheet at FF.\n"
      "One sheet is written to OUTPUT.png; more are written to OUTPUT-1.png,\n"
      "OUTPUT-2.png and so on. Text characters move the head but are not drawn.\n",
      usage, preview::ppi);
}

bool writegraypng(const std::string& path, int w, int h, const std::vector<uint8_t>& px) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_uint_32 perm = static_cast<png_uint_32>(std::lround(preview::ppi / 0.0254));
  png_set_pHYs(png, info, perm, perm, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    png_write_row(png, const_cast<png_bytep>(px.data() + static_cast<size_t>(y) * w));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

std::string pagename(const std::string& output, size_t page, size_t pages) {
  if (pages == 1) return output;
  std::string stem = output, ext;
  size_t dot = output.find_last_of('.');
  size_t slash = output.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    stem = output.substr(0, dot);
    ext = output.substr(dot);
  }
  return stem + "-" + std::to_string(page + 1) + ext;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printhelp();
    return 0;
  }
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
    std::fprintf(stderr, "%s (--help for more)\n", usage);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "printpreview: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  preview::printout out = preview::interpret(bytes);
  for (size_t p = 0; p < out.pages.size(); ++p) {
    preview::sheet sh = preview::drawsheet(out.pages[p]);
    std::string name = pagename(argv[2], p, out.pages.size());
    if (!writegraypng(name, sh.width, sh.height, sh.pixels)) {
      std::fprintf(stderr, "printpreview: cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}

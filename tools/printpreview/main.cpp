// printpreview: shows what a 9-pin printer would put on paper for a stream
// of printer bytes (such as a screen dump sent to a file with --lpt1).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "printsheet/escp.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "host/tools.h"
#include "printsheet/sheet.h"

namespace {

const char* const usage = "usage: printpreview INPUT.prn OUTPUT.png";

// Far more than any printout of the game (a screen dump is one sheet and
// about 28 KB); beyond them a stream is not a printout worth drawing.
constexpr size_t maxsheets = 100;
constexpr size_t maxinput = 4u << 20;

[[noreturn]] void fail(const std::string& message) { pc::refuse("printpreview", message); }

// A FIFO is read as a stream, as cat reads one: the open waits for its
// writer (a signal ends the wait), and the input ends when the writer
// closes it. Anything else is opened without waiting.
std::FILE* openinput(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0 || !S_ISFIFO(st.st_mode)) return pc::openreadable(path);
  int fd;
  do fd = ::open(path, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

// The whole input, or the reason it cannot be had.
std::vector<uint8_t> readinput(const char* path) {
  std::FILE* f = openinput(path);
  if (f == nullptr) fail("cannot read " + pc::fileerror(path, errno));
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > maxinput)
      fail(std::string(path) + " holds more than " + std::to_string(maxinput >> 20) +
           " MB; printpreview draws printouts up to that size");
  }
  if (std::ferror(f)) fail("cannot read " + pc::fileerror(path, errno));
  std::fclose(f);
  return bytes;
}

void printhelp() {
  std::printf(
      "%s\n"
      "Renders the bytes sent to a 9-pin ESC/P dot-matrix printer as the printer\n"
      "would put them on paper: US letter sheets (8.5 x 11 inches) at %d pixels an\n"
      "inch, round dots, bit images by their density (ESC * 4: 80 dots an inch),\n"
      "line feeds by the spacing in force (ESC 1: 7/72 inch), a new sheet at FF.\n"
      "One sheet is written to OUTPUT.png; more are written to OUTPUT-1.png,\n"
      "OUTPUT-2.png and so on. Text characters move the head but are not drawn.\n"
      "A stream of more than %zu sheets, %zu MB or %zu million dots is refused.\n",
      usage, preview::ppi, maxsheets, maxinput >> 20, preview::maxdots / 1000000);
}

std::string sheetname(const std::string& output, size_t sheet, size_t sheets) {
  if (sheets == 1) return output;
  std::string stem = output, ext;
  size_t dot = output.find_last_of('.');
  size_t slash = output.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    stem = output.substr(0, dot);
    ext = output.substr(dot);
  }
  return stem + "-" + std::to_string(sheet + 1) + ext;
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
  try {
    if (pc::samefile(argv[1], argv[2])) fail(std::string(argv[2]) + " would write over the input " + argv[1]);
    std::vector<uint8_t> bytes = readinput(argv[1]);
    preview::printout out = preview::interpret(bytes, maxsheets);
    if (out.toolong)
      fail(std::string(argv[1]) + " runs past " + std::to_string(maxsheets) +
           " sheets; printpreview draws printouts up to that length");
    if (out.toomuchink)
      fail(std::string(argv[1]) + " prints more than " + std::to_string(preview::maxdots / 1000000) +
           " million dots; printpreview draws printouts up to that much ink");
    // No sheet may land on the input, by any of its names.
    for (size_t p = 0; p < out.sheets.size(); ++p) {
      const std::string name = sheetname(argv[2], p, out.sheets.size());
      if (pc::samefile(argv[1], name)) fail(name + " would write over the input " + argv[1]);
    }
    for (size_t p = 0; p < out.sheets.size(); ++p) {
      preview::sheet sh = preview::drawsheet(out.sheets[p]);
      std::string name = sheetname(argv[2], p, out.sheets.size()), error;
      if (!pc::writegraypng(name, sh.width, sh.height, sh.pixels.data(), preview::ppi, &error))
        fail("cannot write " + error);
    }
  } catch (const std::bad_alloc&) {
    fail("out of memory");
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return 0;
}

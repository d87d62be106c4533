#include "host/web/webprint.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "printsheet/escp.h"
#include "host/options.h"
#include "platform/printer.h"
#include "host/web/browser.h"
#include "printsheet/sheet.h"

namespace pc {
namespace {

// A dump sends its bands back to back and ends with a form feed: a stream
// that ends with one and has rested a moment is a printout; one that does
// not (a dump cut short some other way) is taken after a longer rest.
constexpr double quietafterfeedms = 300;
constexpr double quietms = 2000;
constexpr double lookeveryms = 100;

struct Port {
  std::string path;
  uintmax_t size = 0;
  unsigned long sent = 0;  // the bytes the program had sent at the last look
  bool endsinfeed = false;
  double changed = 0;
  int printouts = 0;
};

Port ports[2];
double lastlook = -1e9;

// How long a port's stream must rest before it is taken as a printout.
double settle(const Port& p) { return p.endsinfeed ? quietafterfeedms : quietms; }

void deliver(int index, Port& p) {
  std::ifstream in(p.path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::error_code ec;
  std::filesystem::resize_file(p.path, 0, ec);  // the port appends from the start again
  p.size = 0;
  if (bytes.empty()) return;
  preview::printout out = preview::interpret(bytes);
  p.printouts++;
  for (size_t n = 0; n < out.sheets.size(); n++) {
    preview::sheet s = preview::drawsheet(out.sheets[n]);
    char name[64];
    std::snprintf(name, sizeof name, "tilven-lpt%d-%d%s.png", index + 1, p.printouts,
                  out.sheets.size() > 1 ? ("-" + std::to_string(n + 1)).c_str() : "");
    web::offersheet(s.pixels.data(), s.width, s.height, name);
  }
}

}  // namespace

void startwebprinter() {
  std::error_code ec;
  std::filesystem::create_directories("/print", ec);
  const Options& o = options();
  const std::optional<std::string>* named[2] = {&o.lpt1, &o.lpt2};
  for (int i = 0; i < 2; i++) {
    if (*named[i]) continue;
    ports[i].path = "/print/LPT" + std::to_string(i + 1) + ".PRN";
    setprintertarget(i, ports[i].path);
  }
}

void watchwebprinter(double nowms) {
  if (nowms - lastlook < lookeveryms) return;
  lastlook = nowms;
  for (int i = 0; i < 2; i++) {
    Port& p = ports[i];
    if (p.path.empty()) continue;
    // Nothing sent since the last look and nothing waiting: the file is as it was.
    unsigned long sent = printedbytes(i);
    if (sent == p.sent && p.size == 0) continue;
    p.sent = sent;
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(p.path, ec);
    if (ec) size = 0;
    if (size != p.size) {
      p.size = size;
      p.changed = nowms;
      p.endsinfeed = false;
      if (size > 0) {
        std::ifstream in(p.path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(size) - 1);
        p.endsinfeed = in.get() == 0x0C;
      }
    } else if (size > 0 && nowms - p.changed >= settle(p)) {
      deliver(i, p);
    }
  }
}

double webprinterdue(double nowms) {
  double due = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 2; i++) {
    const Port& p = ports[i];
    if (p.path.empty()) continue;
    if (printedbytes(i) != p.sent) due = std::min(due, lastlook + lookeveryms);
    else if (p.size > 0) due = std::min(due, std::max(lastlook + lookeveryms, p.changed + settle(p)));
  }
  return due - nowms;
}

}  // namespace pc

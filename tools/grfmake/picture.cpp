// From a colour picture to a puzzle picture that can be finished: a flat
// drawing becomes a GRF when the game can tell every square of it from
// every other below MASTER (with small marks scattered over its plain areas
// where it could not), anything else a dithered PCX, whose plain areas get
// marks wherever two squares would look alike on some screen.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "grfmake.h"
#include "platform/files.h"

namespace grfmake {

namespace {

// Tries marks from these seeds in turn until the squares differ.
constexpr int markseeds[] = {1, 2, 3, 4};

// Whether the look-alike check passes a GRF made under name: written into a
// folder of its own, checked, and removed again.
bool passescheck(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/grfmake-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder to check the picture in: " + pc::fileerror(pattern, errno);
    return false;
  }
  const std::string path = pattern + "/" + name;
  bool passes = false;
  if (pc::writewholefile(path, bytes.data(), bytes.size(), error)) {
    std::unique_ptr<FILE, int (*)(FILE*)> quiet(std::fopen("/dev/null", "w"), std::fclose);
    passes = quiet && checkpicture(path, quiet.get()) == checkresult::passes;
    unlink(path.c_str());
  }
  rmdir(pattern.c_str());
  return passes;
}

}  // namespace

madepicture makepicture(const rgbimage& image, const pictureoptions& opt, format want, const std::string& name) {
  madepicture out;
  if (want != format::pcx) {
    float colourerror = 0;
    pictureoptions plain = opt;
    plain.marks = 0;
    out.bytes = makegrf(image, plain, name, colourerror, out.error);
    if (out.bytes.empty()) return out;
    if (want == format::automatic && colourerror > photoerror) {
      out.how = "a photograph: as a GRF its colours would be blobs";
    } else {
      out.kind = format::grf;
      out.passes = passescheck(out.bytes, name, out.error);
      out.how = "its squares all differ";
      for (int seed : markseeds) {
        if (out.passes || !opt.marks) break;
        pictureoptions marked = opt;
        marked.marks = seed;
        std::vector<uint8_t> bytes = makegrf(image, marked, name, colourerror, out.error);
        if (bytes.empty() || !passescheck(bytes, name, out.error)) continue;
        out.bytes = bytes;
        out.passes = true;
        out.how = "small marks added to its plain areas, so that its squares all differ";
      }
      if (out.passes || want == format::grf) {
        if (!out.passes) out.how = "below MASTER some of its squares look exactly alike";
        return out;
      }
      out.how = "as a GRF some of its squares would look exactly alike";
    }
  }
  out.kind = format::pcx;
  int marks = 0;
  out.bytes = makepcx(image, &marks);
  // The game's own drawing and search have the last word on what was mended.
  const size_t dot = name.rfind('.');
  out.passes = passescheck(out.bytes, name.substr(0, dot) + ".PCX", out.error);
  if (marks > 0) out.how = (out.how.empty() ? "" : out.how + "; ") + "small marks added to its plain areas, so that its squares all differ";
  if (out.how.empty()) out.how = "as asked";
  return out;
}

}  // namespace grfmake

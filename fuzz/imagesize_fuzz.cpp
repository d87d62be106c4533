// libFuzzer target, differential: the size grfmake's header readers declare
// for a picture against the size its decoder then decodes. Every input the
// readers accept (small enough to decode here) is decoded in this process,
// without the child process and its limits, and the decoded picture must
// fit the size the header was checked at: a reader that read less than
// its decoder is a find (abort), and so is a decoder that spends memory or
// time past libFuzzer's limits on a header the reader passed. The kind
// comes from the input's own marks, but for a TGA, known by its name's
// extension: FUZZ_EXTENSION (default "img") gives it. Run with fuzz/run.sh.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tools/grfmake/decode.h"
#include "../tools/grfmake/imagesize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("picture", 0);
  static const char* extension = std::getenv("FUZZ_EXTENSION");
  static const std::string name = std::string("picture.") + (extension ? extension : "img");
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  std::FILE* f = fdopen(dup(fd), "rb");
  if (f == nullptr) std::abort();
  grfmake::declared d;
  std::string error;
  // Only what a run of grfmake would go on to decode, and small enough to
  // decode many times a second.
  if (grfmake::declaredsize(f, name, d, error) && d.width <= 2048 && d.height <= 2048 &&
      d.width * d.height <= 1L << 20) {
    grfmake::reducer sink;
    if (!grfmake::decodehere(f, d, sink, error) && error.rfind("it decodes as", 0) == 0) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      std::abort();
    }
  }
  std::fclose(f);
  return 0;
}

// libFuzzer target for the script parser: any bytes either parse into events
// that make sense or give one message naming the line. Build with
// -DTILVEN_FUZZ=ON and run with fuzz/run.sh.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<pc::ScriptLine> lines;
  std::string error;
  if (!pc::parsescript(text, "f.txt", lines, error)) {
    if (error.rfind("f.txt:", 0) != 0 || error.find('\n') != std::string::npos || !lines.empty()) std::abort();
    return 0;
  }
  // Every event comes from a line that exists, with values in range.
  size_t newlines = 0;
  for (char c : text) newlines += c == '\n';
  for (const pc::ScriptLine& l : lines) {
    if (l.source < 1 || static_cast<size_t>(l.source) > newlines + 1) std::abort();
    if (l.op == pc::ScriptOp::Wait && (l.ms < 0 || l.ms > 86400000)) std::abort();
    if (l.op == pc::ScriptOp::Shot && l.file.empty()) std::abort();
  }
  return 0;
}

// The run's transcript: what was drawn as text and what the speaker did,
// each line stamped with the clock, so a whole run can be compared as text.
#include "platform/transcript.h"

#include <cstdio>
#include <string>

#include "platform/clock.h"

namespace pc {

namespace {
std::FILE* file = nullptr;

void closetranscript() {
  if (file) std::fclose(file);
  file = nullptr;
}
}  // namespace

bool opentranscript(const std::string& path) {
  closetranscript();
  file = std::fopen(path.c_str(), "w");
  return file != nullptr;
}

void transcriptline(const std::string& line) {
  if (!file) return;
  std::fprintf(file, "%.3f %s\n", now(), line.c_str());
  // A run may end in a crash; what happened up to it should be on disk.
  std::fflush(file);
}

std::string transcriptquote(const char* text) {
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p; p++) {
    if (*p == '"' || *p == '\\') out += '\\';
    out += *p;
  }
  out += '"';
  return out;
}

void transcripttext(int x, int y, int size, const char* text) {
  if (!file) return;
  transcriptline("text " + std::to_string(x) + " " + std::to_string(y) + " " +
                 std::to_string(size) + " " + transcriptquote(text));
}

void transcriptclose() { closetranscript(); }

}  // namespace pc

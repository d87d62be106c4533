// The run's transcript: what was drawn as text and what the speaker did,
// each line stamped with the clock, so a whole run can be compared as text.
#include "platform/private/transcript.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace pc {

namespace {
// Written as the run goes, in place, so that others can follow it and a
// crash leaves what happened up to it.
std::FILE* file = nullptr;
std::string filepath;

// The first failure is reported; the transcript then stops.
bool closetranscript() {
  if (!file) return true;
  errno = 0;
  bool ok = std::ferror(file) == 0;
  int error = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  file = nullptr;
  if (!ok) outputfailed("transcript", fileerror(filepath, error));
  return ok;
}
}  // namespace

bool opentranscript(const std::string& path) {
  closetranscript();
  filepath = path;
  file = openinplace(path);
  if (!file) outputfailed("transcript", fileerror(path, errno));
  return file != nullptr;
}

void transcriptline(const std::string& line) {
  if (!file) return;
  errno = 0;
  if (std::fprintf(file, "%.3f %s\n", now(), line.c_str()) < 0 || std::fflush(file) != 0) {
    int error = errno;
    std::fclose(file);
    file = nullptr;
    outputfailed("transcript", fileerror(filepath, error));
  }
}

std::string escapecontrols(const std::string& text, bool quoted) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (quoted && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      // Any other control byte, so that one event is always one line.
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string transcriptquote(const char* text) { return "\"" + escapecontrols(text ? text : "", true) + "\""; }

void transcripttext(int x, int y, int size, const char* text) {
  if (!file) return;
  transcriptline("text " + std::to_string(x) + " " + std::to_string(y) + " " +
                 std::to_string(size) + " " + transcriptquote(text));
}

void transcriptclose() { closetranscript(); }

}  // namespace pc

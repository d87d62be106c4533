// The run's transcript: what was drawn as text and what the speaker did,
// each line stamped with the clock, so a whole run can be compared as text.
#include "platform/private/transcript.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/private/signals.h"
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
  // Written without blocking (a pipe's reader may stall; see below).
  if (file) ::fcntl(fileno(file), F_SETFL, ::fcntl(fileno(file), F_GETFL) | O_NONBLOCK);
  return file != nullptr;
}

// Each line goes out whole in one write: through the C library's buffer a
// flush is a write of the buffer and another of nothing, which the browser
// build makes two calls out to the file system. A pipe whose reader is
// slow is waited for, but never past a signal that ends the run: the
// transcript is then given up, and the run ends whole without it.
void transcriptline(const std::string& line) {
  if (!file) return;
  char stamp[32];
  int n = std::snprintf(stamp, sizeof stamp, "%.3f ", now());
  std::string text = std::string(stamp, n > 0 ? static_cast<size_t>(n) : 0) + line + '\n';
  for (size_t done = 0; done < text.size();) {
    errno = 0;
    ssize_t wrote = ::write(fileno(file), text.data() + done, text.size() - done);
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      continue;
    }
    const int error = wrote < 0 ? errno : EIO;
    const bool full = error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
    if (full && endsignal() == 0) {
      pollfd room = {fileno(file), POLLOUT, 0};
      ::poll(&room, 1, 100);
      continue;
    }
    std::fclose(file);
    file = nullptr;
    outputfailed("transcript", full ? filepath + ": its reader took nothing more before the run was ended by a signal"
                                    : fileerror(filepath, error));
    return;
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

std::string escapemessage(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    // U+0080 to U+009F, the C1 controls, in UTF-8: a terminal may act on
    // them (U+009B starts a control sequence) as on the C0 ones.
    if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += "\\xC2\\x";
      out += hex[next >> 4];
      out += hex[next & 15];
      i++;
    } else {
      out += escapecontrols(std::string(1, text[i]));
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

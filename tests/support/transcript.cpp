/*
 * Turns a transcript into events or text lines, one input line at a time, and adds up the rests
 * between tones. A line is a clock in milliseconds, a blank and the event; lines without the
 * expected shape are passed over.
 */
#include "support/transcript.h"

#include <cstdio>
#include <sstream>

namespace support {

namespace {

// The part of a transcript line after ` text `, or npos when it is no text line.
size_t textat(const std::string& line) {
  size_t at = line.find(" text ");
  // Index of the word itself, past the blank: 5 in `12.5 text 3 4 8 "HI"`. The clock lies before
  // it and the event starts at it.
  return at == std::string::npos ? at : at + 1;
}

}  // namespace

event stamped(const std::string& line) {
  event e;
  size_t blank = line.find(' ');
  if (blank == std::string::npos) return e;
  // std::stod throws when no number stands before the blank.
  e.ms = std::stod(line.substr(0, blank));
  e.text = line.substr(blank + 1);
  return e;
}

std::vector<event> events(const std::string& transcript) {
  std::vector<event> out;
  std::istringstream in(transcript);
  std::string line;
  while (std::getline(in, line))
    if (line.find(' ') != std::string::npos) out.push_back(stamped(line));
  return out;
}

std::vector<textline> textlines(const std::string& transcript) {
  std::vector<textline> out;
  std::istringstream in(transcript);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = textat(line);
    if (at == std::string::npos) continue;
    // The string is what stands between the first quote after ` text ` and
    // the quote that ends the line.
    size_t quote = line.find('"', at);
    // A line ending at its first quote would make the length below wrap around. In the example
    // above, size 20 and quote 16 leave 2 characters.
    if (quote == std::string::npos || line.size() < quote + 2) continue;
    textline t;
    t.ms = std::stod(line.substr(0, at));
    std::sscanf(line.c_str() + at, "text %d %d %d", &t.x, &t.y, &t.size);
    t.text = line.substr(quote + 1, line.size() - quote - 2);
    out.push_back(t);
  }
  return out;
}

std::vector<std::string> texts(const std::string& transcript) {
  std::vector<std::string> out;
  for (const textline& t : textlines(transcript)) out.push_back(t.text);
  return out;
}

std::vector<std::string> textevents(const std::string& transcript) {
  std::vector<std::string> out;
  std::istringstream in(transcript);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = textat(line);
    if (at != std::string::npos) out.push_back(line.substr(at));
  }
  return out;
}

double silence(const std::string& transcript, double within) {
  double first = -1, off = -1, all = 0;
  for (const event& e : events(transcript)) {
    if (e.text == "speaker off") {
      off = e.ms;
    } else if (e.text.rfind("speaker on", 0) == 0) {
      if (first < 0) first = e.ms;
      // A rest is judged by its start and counted whole: tones at 0 and 150, off at 100 and within
      // 120 add all 50 ms.
      if (off >= 0 && off < first + within) all += e.ms - off;
      off = -1;
    }
  }
  return all;
}

}  // namespace support

// Reading a transcript: the one parser of its text lines.
#pragma once
#include <string>
#include <vector>

namespace support {

// Any line: the clock, and what follows it.
struct event {
  double ms = -1;
  std::string text;
};
event stamped(const std::string& line);
std::vector<event> events(const std::string& transcript);

// One `text X Y SIZE "STRING"` line.
struct textline {
  double ms = 0;
  int x = 0, y = 0, size = 0;
  std::string text;  // as written between the quotes, escapes and all
};

std::vector<textline> textlines(const std::string& transcript);
// The strings of the text lines, in order.
std::vector<std::string> texts(const std::string& transcript);
// The text lines without their clock: `text X Y SIZE "STRING"`.
std::vector<std::string> textevents(const std::string& transcript);

// The silences between two tones (speaker off, then on) that begin within
// ms of the first tone, in all: ms.
double silence(const std::string& transcript, double within);

}  // namespace support

// A transcript of this process (what a test has the game draw and sound in
// its own process), kept in a scratch folder while the object lives.
#pragma once
#include <string>
#include <vector>

#include "support/files.h"

namespace support {

class recording {
 public:
  recording();  // starts writing the transcript (taking it over from another)
  ~recording();  // stops it, and the file goes with the folder
  std::string text() const;                 // the whole transcript so far
  std::vector<std::string> texts() const;   // the strings drawn, in order
  std::vector<std::string> textevents() const;  // `text X Y SIZE "STRING"` lines
  int count(const std::string& needle) const { return support::count(text(), needle); }
  bool ok() const { return ok_; }

 private:
  scratch dir_{"transcript"};
  bool ok_ = false;
};

}  // namespace support

#include "support/recording.h"

#include "platform/private/transcript.h"
#include "support/transcript.h"

namespace support {

namespace {
// The recording whose file the transcript goes to: starting another one
// takes the transcript over, and only the one in charge closes it.
const recording* current = nullptr;
}  // namespace

recording::recording() {
  ok_ = pc::opentranscript((dir_ / "transcript.txt").string());
  current = this;
}

recording::~recording() {
  if (current != this) return;
  pc::transcriptclose();
  current = nullptr;
}

std::string recording::text() const {
  return readfile(dir_ / "transcript.txt");
}

std::vector<std::string> recording::texts() const { return support::texts(text()); }

std::vector<std::string> recording::textevents() const { return support::textevents(text()); }

}  // namespace support

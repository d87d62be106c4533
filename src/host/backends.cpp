// The backend in use. A program that never chose one (a unit test) gets a
// headless one on a virtual clock that never ends the run.
#include "platform/private/backend.h"

#include "host/headless/headless.h"

namespace pc {

namespace {
std::unique_ptr<Backend> current;
uint64_t activity = 0;
}  // namespace

void noteactivity() { ++activity; }
uint64_t activitycount() { return activity; }

Backend& backend() {
  if (!current) useendlessheadless();
  return *current;
}

void setbackend(std::unique_ptr<Backend> b) { current = std::move(b); }

}  // namespace pc

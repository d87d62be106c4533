// The run-time library's time-of-day seed (or --seed), and the one way out
// of the program: the run's outputs written, then the exit.
#include "platform/runtime.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/private/backend.h"
#include "host/options.h"
#include "platform/private/screen.h"
#include "platform/private/signals.h"
#include "platform/private/transcript.h"
#include "host/screenshot.h"
#include "host/wav.h"
#ifdef __EMSCRIPTEN__
#include "host/web/addressoptions.h"
#endif

namespace pc {

unsigned timeofdayseed() {
  if (options().seed) return *options().seed;
  return static_cast<unsigned>(std::time(nullptr));
}

namespace {
bool anyoutputfailed = false;
}

void outputfailed(const std::string& what, const std::string& error) {
  anyoutputfailed = true;
  std::fprintf(stderr, "tilven: cannot write the %s %s\n", what.c_str(), escapemessage(error).c_str());
}

void refuse(const char* program, const std::string& message, const char* hint) {
  std::fprintf(stderr, "%s: %s\n", program, escapemessage(message).c_str());
  if (hint) std::fprintf(stderr, "%s\n", hint);
#ifdef __EMSCRIPTEN__
  showrefusal(program + (": " + message));
#endif
  std::exit(2);
}

void terminate(int status) {
  // Something below (a screenshot of a broken screen, say) could end up
  // here again; the second time only leave.
  static bool ending = false;
  if (ending) std::_Exit(status);
  ending = true;
  const Options& o = options();
  std::string error;
  if (!o.screenshot.empty() && !writescreenshot(o.screenshot, &error)) outputfailed("screenshot", error);
  if (!o.wav.empty()) closewav();
  // A failed output turns a clean end into status 4; the game's own
  // failures (1, 3) keep their status, which says more.
  if (anyoutputfailed && status == 0) status = 4;
  // A signal that came while the outputs were written still says how the
  // run ended.
  if (endsignal() != 0) status = 128 + endsignal();
  transcriptline("exit " + std::to_string(status));
  transcriptclose();
  if (anyoutputfailed && status == 0) status = 4;
  backend().shutdown();
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace pc

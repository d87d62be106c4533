// Options from the page's address. The page keeps the game's own arguments
// (the letter), the options whose row in the option table is marked inpage
// (--seed, --adapter, --no-mouse, and --transcript, which goes to a file in
// the page's own memory for a measuring script to read) and a --script from
// its own files;
// everything else has no meaning there: no terminal to read a script
// from (the browser would ask in a dialog instead), no files of the
// player's to write, no window to size, and a run without the page's
// screen would end at once.
#include "host/web/addressoptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "host/web/browser.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace pc {

void showrefusal(const std::string& message) { web::showrefusal(message.c_str()); }

void refuseoptionsofnomeaninginthepage(const Options& o) {
  if (!web::inpage()) return;
  std::string message;
  for (const OptionRow& row : optiontable())
    if (!(row.flags & inpage) && std::find(o.given.begin(), o.given.end(), row.name) != o.given.end()) {
      message = std::string("--") + row.name + " has no meaning in the page";
      break;
    }
  if (message.empty() && !o.script.empty()) {
    std::FILE* f = openregular(o.script.c_str());
    if (f != nullptr) std::fclose(f);
    else message = "--script " + o.script + ": the page reads a script only from a file of its own (" +
                   fileerror(o.script, errno) + ")";
  }
  if (!message.empty()) refuse("tilven", message);
}

}  // namespace pc

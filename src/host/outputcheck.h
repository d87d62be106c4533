// The outputs a run was asked for, checked before anything is written: none
// may write over the script, over another output, or over a picture in the
// folder being played, by any name.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <string>
#include <vector>

#include "host/options.h"
#include "host/script.h"

namespace pc {

struct NamedOutput {
  std::string what;  // "--wav", or "s.txt:3: shot" for a script line
  std::string path;
  bool appended;     // added to (a printer), never replaced
  bool shot;         // a script's shot line
};

// The option outputs of the table that were given, then the shot lines.
std::vector<NamedOutput> namedoutputs(const Options& o, const std::vector<ScriptLine>& script);

// False with a one-line message when an output names the script, another
// output or a picture in folder (the folder being played; empty: the
// current one). Devices and pipes are not files an output could lose, and
// are never refused; neither are two printers adding to one file, nor two
// shot lines naming one (the later is the one wanted).
bool outputsapart(const Options& o, const std::vector<ScriptLine>& script, const std::string& folder,
                  std::string& error);

}  // namespace pc

// The speaker's sound written to a mono 16-bit WAV file, rendered as the
// window's audio would be, on the clock in use.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <string>
#include <vector>

#include "host/script.h"

namespace pc {
// Whether a run of the script fits the format, which holds 4 GiB of sound
// (13 hours 31 minutes): the script's waits in all. False with a reason.
bool wavcanhold(const std::vector<ScriptLine>& script, std::string& error);
// The file appears whole when closed, or not at all (files.h); a failure to
// open or complete it is reported (outputfailed).
bool openwav(const std::string& path);
void closewav();  // renders up to the clock's present and finalises the file
}  // namespace pc

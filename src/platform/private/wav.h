// The speaker's sound written to a mono 16-bit WAV file, rendered as the
// window's audio would be, on the clock in use.
#pragma once
#include "platform/private/internal.h"
#include <string>

namespace pc {
// The file appears whole when closed, or not at all (files.h); a failure to
// open or complete it is reported (outputfailed).
bool openwav(const std::string& path);
void closewav();  // renders up to the clock's present and finalises the file
}  // namespace pc

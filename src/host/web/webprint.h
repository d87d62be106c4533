// PRINT in the browser: what the game sends to LPT1 and LPT2 lands in files
// of the page's memory; once a printout has gone quiet it is laid out on
// sheets as the print preview does and offered as PNG downloads.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"

namespace pc {
// Points the printer ports at those files (unless the options name targets).
void startwebprinter();
// Looks for a finished printout; cheap, called at checks for input.
void watchwebprinter(double nowms);
// Milliseconds from nowms until the watch has something to look at (the
// program has sent bytes since the last look, or a printout waits to go
// quiet); infinite when nothing is printing.
double webprinterdue(double nowms);
}  // namespace pc

// The fatal errors: graphics closed, the message in text mode, status 1.
#include "devices/errorexit.h"

#include <cstdio>

#include "platform/graphics.h"
#include "platform/runtime.h"

const char* const errormessages[4] = {
    "GRAPHICS ERROR\n",
    "OUT OF MEMORY ERROR\n",
    "INPUT FILE ERROR \n",
    "GRF INPUT FILE ERROR\n",
};

void errorexit(uint8_t index) {
  closegraph();
  // Only four texts exist; an index past them still ends the program with
  // the general one rather than reading beyond the table.
  if (index >= sizeof errormessages / sizeof errormessages[0]) index = 0;
  std::puts(errormessages[index]);
  std::fflush(stdout);
  pc::terminate(1);
}

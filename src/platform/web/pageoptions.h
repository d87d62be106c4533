// The options the page's address may give (?arg=--seed=7): those that mean
// something in a page, where there is no terminal, no file of the player's
// and no window of the program's own.
#pragma once
#include "platform/options.h"

namespace pc {

// Refuses an option that has no meaning in the page (--headless, --wav, a
// --script that is not a file of the page's own, such as /dev/stdin): the
// message is shown on the page, and the program ends with status 2.
void refuseoptionsofnomeaninginthepage(const Options& o);

}  // namespace pc

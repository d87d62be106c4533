// The options the page's address may give (?arg=--seed=7): those that mean
// something in a page, where there is no terminal, no file of the player's
// and no window of the program's own.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <string>

#include "host/options.h"

namespace pc {

// A command line the program refuses (refuse in runtime.h): in the page the
// message is shown above its "The game has ended", since nobody reads the
// console there.
void showrefusal(const std::string& message);

// Refuses an option that has no meaning in the page (--headless, --wav, a
// --script that is not a file of the page's own, such as /dev/stdin), as
// any command line is refused: status 2, with the message on the page.
void refuseoptionsofnomeaninginthepage(const Options& o);

}  // namespace pc

// How the PCX kit shows a picture of colour numbers on each of its display
// types, without a screen: the same colour choice and mapping it applies
// when a picture is displayed. The picture maker uses it to see its work as
// every screen of the game will show it.
#pragma once
#include <cstdint>
#include <vector>

namespace pcx {

// The colour numbers the display type puts on the screen for a picture of
// width x height colour numbers with its palette (0xRRGGBB each), kept to
// what the display holds from the top-left corner (shownwidth x
// shownheight). False for a display type the kit does not know.
bool showas(int displaytype, int width, int height, const std::vector<uint8_t>& index,
            const std::vector<uint32_t>& palette, std::vector<uint8_t>& shown, int& shownwidth, int& shownheight);

}  // namespace pcx

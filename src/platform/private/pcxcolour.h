// Colours for PCX pictures in the few colours of a PC screen: the sixteen
// EGA palette values or the CGA palette that suit a picture best, and the
// picture's pixels turned into colour numbers, dithered where colours lack.
#pragma once
#include "platform/private/internal.h"
#include <cstdint>
#include <vector>

#include "platform/private/pcxdecode.h"

namespace pcx {

// How far apart two 0xRRGGBB colours look (weighted squared distance).
int colourdistance(uint32_t a, uint32_t b);
// A colour counts as at hand when no channel is further off than this.
bool closeenough(uint32_t a, uint32_t b);

// The EGA value (rgbRGB) nearest to a colour.
uint8_t nearestega(uint32_t rgb);

// Sixteen EGA palette values for the picture. A picture whose own colours
// the EGA can show keeps them exactly (colour numbers of pictures of up to
// sixteen colours stay in place); any other gets the best sixteen of the
// 64 EGA colours, darkest first.
void chooseegapalette(const Image& image, uint8_t values[16]);

// The CGA palette (0 to 3, as the graphics library numbers CGAC0..CGAC3) and
// background colour (0 to 15) that show the picture best.
void choosecgapalette(const Image& image, int& palette, int& background);
// The four colours a CGA palette and background show.
std::vector<uint32_t> cgacolours(int palette, int background);

// Colour numbers for every kept pixel, in the colours given (0xRRGGBB per
// colour number): exact where every colour of the picture is at hand,
// otherwise by Floyd-Steinberg error diffusion.
void mapcolours(const Image& image, const std::vector<uint32_t>& colours, std::vector<uint8_t>& out);

}  // namespace pcx

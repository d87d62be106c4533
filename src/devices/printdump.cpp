// The screen dump: a rectangle of the screen, read back pixel by pixel, sent
// to a 9-pin printer as ESC/P bit-image lines of 8 rows each. Black (colour
// 0) fires a pin; every other colour is paper.
#include "devices/printdump.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/printer.h"

namespace {

constexpr int ESC = 0x1B;
constexpr int LF = 0x0A;
constexpr int FF = 0x0C;
constexpr int bandrows = 8;

void sendbyte(int abyte, uint16_t port) { biosprint(0, abyte, port); }

// The last band may reach below the screen: what is not there is paper.
bool inkat(int x, int y) {
  if (x < 0 || y < 0 || x > getmaxx() || y > getmaxy()) return false;
  return getpixel(x, y) == 0;
}

// Bit 7 is the top pin, bit 0 the bottom one.
uint8_t columnbyte(int x, int y) {
  uint8_t b = 0;
  for (int row = 0; row < bandrows; ++row) {
    if (inkat(x, y + row)) b |= static_cast<uint8_t>(0x80 >> row);
  }
  return b;
}

// Esc between bands stops the dump; any other key is thrown away whole (the
// second half of an extended key too, so that it cannot pass for Esc).
bool escpressed() {
  if (!kbhit()) return false;
  int c = getch();
  if (c == 0) {
    getch();
    return false;
  }
  return c == 27;
}

}  // namespace

uint16_t printscreen(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t port) {
  // A reversed rectangle prints nothing: a negative count would make the
  // printer swallow the bytes that follow as picture.
  int width = right - left;
  int height = bottom - top;
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  for (int y = 0; y < height; y += bandrows) {
    sendbyte(ESC, port);
    sendbyte('1', port);  // line spacing 7/72 inch: the bands meet
    sendbyte(ESC, port);
    sendbyte('*', port);
    sendbyte(4, port);  // 80 dots an inch
    sendbyte(width % 256, port);
    sendbyte(width / 256, port);
    for (int x = 0; x < width; ++x) sendbyte(columnbyte(left + x, top + y), port);
    if (escpressed()) {
      sendbyte(LF, port);
      sendbyte(FF, port);
      return 0;
    }
    sendbyte(LF, port);
  }
  sendbyte(FF, port);
  return 1;
}

// The BIOS data area: the bytes of it that the program reads and writes.
#include "platform/bios.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/mousedriver.h"

namespace {
unsigned char intraapp[biosintraappsize] = {};
}  // namespace

unsigned char peekb(unsigned segment, unsigned offset) {
  if (segment != biosdatasegment) return 0;
  if (offset == biosvideomodebyte) return pc::biosvideomode;
  if (offset >= biosintraapp && offset < biosintraapp + biosintraappsize) return intraapp[offset - biosintraapp];
  // The count is taken from the clock on each call and cut into bytes, low first: for a count of
  // 0x00012345, offset 0x6D shifts by 8 and yields 0x23.
  if (offset >= biostickcount && offset < biostickcount + 4)
    return static_cast<unsigned char>(pc::biosticks() >> (8 * (offset - biostickcount)));
  return 0;
}

// Writes to the tick count, or to any other address not kept here, are dropped silently.
void pokeb(unsigned segment, unsigned offset, unsigned char value) {
  if (segment != biosdatasegment) return;
  if (offset == biosvideomodebyte) pc::biosvideomode = value;
  if (offset >= biosintraapp && offset < biosintraapp + biosintraappsize) intraapp[offset - biosintraapp] = value;
}

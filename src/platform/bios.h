// The BIOS data area at segment 0x40, read and written byte by byte as a
// program of the time did with peekb and pokeb. Of that memory only what the
// program uses is kept: the video-mode byte at 0040:0049, which mouse
// drivers read at a reset, and the timer tick count at 0040:006C (read only).
#pragma once

constexpr unsigned biosdatasegment = 0x40;
constexpr unsigned biosvideomodebyte = 0x49;
constexpr unsigned biostickcount = 0x6C;  // four bytes, low first

unsigned char peekb(unsigned segment, unsigned offset);  // 0 where nothing is kept
void pokeb(unsigned segment, unsigned offset, unsigned char value);

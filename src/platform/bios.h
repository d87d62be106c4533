// The BIOS data area at segment 0x40, read and written byte by byte as a
// program of the time did with peekb and pokeb. Of that memory only what the
// program uses is kept: the video-mode byte at 0040:0049, which mouse
// drivers read at a reset, the timer tick count at 0040:006C (read only), and
// the sixteen bytes of the intra-application communication area at
// 0040:00F0, which the BIOS leaves to programs: the game keeps 1 in the first
// while a puzzle is in play, and the grid's square size and count in the four
// after it, for whatever hosts it (the browser's page asks before it is
// left, and outlines the square under a finger).
#pragma once

constexpr unsigned biosdatasegment = 0x40;
constexpr unsigned biosvideomodebyte = 0x49;
constexpr unsigned biostickcount = 0x6C;  // four bytes, low first
constexpr unsigned biosintraapp = 0xF0;
constexpr unsigned biosintraappsize = 16;

unsigned char peekb(unsigned segment, unsigned offset);  // 0 where nothing is kept
void pokeb(unsigned segment, unsigned offset, unsigned char value);

// The C library's byte functions that the game leans on, for the browser
// build, sixteen bytes a step: the library's own memcpy copies a byte at a
// time when source and destination differ in alignment (the rows of a
// square at an odd x) and calls out to JavaScript for every copy of 512
// bytes or more; its memrchr crosses a row a byte at a time and its memchr
// a 32-bit word at a time, where the desktop's cross it 32 bytes at a time.
// The images' rows and the flood fill's border searches go through these.
// They take the library's place at link time. Compiled without the
// compiler's own knowledge of them (-fno-builtin), so that no loop here
// turns into a call of itself, and with bulk memory, so that a long copy
// or fill is one memory.copy or memory.fill of the engine's.
#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

namespace {

using byte = unsigned char;

// Longer copies and fills than this go to the engine in one instruction.
constexpr std::size_t bulk = 256;

inline v128_t load(const byte* p) { return wasm_v128_load(p); }
inline void store(byte* p, v128_t v) { wasm_v128_store(p, v); }

// The offsets of the bytes equal to b among the sixteen at p, one bit each.
inline uint32_t matches(const byte* p, v128_t b) {
  return static_cast<uint32_t>(wasm_i8x16_bitmask(wasm_i8x16_eq(load(p), b)));
}

// n bytes, 16 <= n: sixteen at a time, the last sixteen overlapping those
// before.
inline void copy16(byte* d, const byte* s, std::size_t n) {
  for (std::size_t i = 0; i + 16 < n; i += 16) store(d + i, load(s + i));
  store(d + n - 16, load(s + n - 16));
}

}  // namespace

extern "C" {

void* memcpy(void* __restrict dst, const void* __restrict src, std::size_t n) {
  byte* d = static_cast<byte*>(dst);
  const byte* s = static_cast<const byte*>(src);
  if (n > bulk) {
    __builtin_memcpy(d, s, n);
  } else if (n >= 16) {
    copy16(d, s, n);
  } else if (n >= 8) {
    uint64_t a, b;
    __builtin_memcpy(&a, s, 8);
    __builtin_memcpy(&b, s + n - 8, 8);
    __builtin_memcpy(d, &a, 8);
    __builtin_memcpy(d + n - 8, &b, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
  }
  return dst;
}

void* memset(void* dst, int c, std::size_t n) {
  byte* d = static_cast<byte*>(dst);
  if (n > bulk) {
    __builtin_memset(d, c, n);
  } else if (n >= 16) {
    const v128_t v = wasm_i8x16_splat(static_cast<int8_t>(c));
    for (std::size_t i = 0; i + 16 < n; i += 16) store(d + i, v);
    store(d + n - 16, v);
  } else {
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<byte>(c);
  }
  return dst;
}

void* memchr(const void* src, int c, std::size_t n) {
  const byte* s = static_cast<const byte*>(src);
  const byte ch = static_cast<byte>(c);
  const v128_t b = wasm_i8x16_splat(static_cast<int8_t>(ch));
  for (; n >= 16; s += 16, n -= 16)
    if (uint32_t m = matches(s, b)) return const_cast<byte*>(s + __builtin_ctz(m));
  for (; n > 0; ++s, --n)
    if (*s == ch) return const_cast<byte*>(s);
  return nullptr;
}

void* memrchr(const void* src, int c, std::size_t n) {
  const byte* s = static_cast<const byte*>(src);
  const byte ch = static_cast<byte>(c);
  const v128_t b = wasm_i8x16_splat(static_cast<int8_t>(ch));
  for (; n >= 16; n -= 16)
    if (uint32_t m = matches(s + n - 16, b)) return const_cast<byte*>(s + n - 16 + (31 - __builtin_clz(m)));
  while (n > 0)
    if (s[--n] == ch) return const_cast<byte*>(s + n);
  return nullptr;
}

}  // extern "C"

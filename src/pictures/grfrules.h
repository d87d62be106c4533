// The fixed values that make a GRF file valid. drawgrf tests them and grfmake
// writes them, so both must read them from here and nowhere else.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace grfrules {

// Guard words 1 and 2 must straddle the first threshold, 3 and 4 the second.
constexpr int16_t guardthreshold1 = 0x1A2B;
constexpr int16_t guardthreshold2 = -0x0C35;

// Every byte of the fourteen-character stamp lies within this range.
constexpr uint8_t stampfirst = 0x20;
constexpr uint8_t stamplast = 0x7E;

// Name checks 2, 3 and 4 are remainders by this modulus.
constexpr int16_t checkmodulus = 251;

// Fixed positions of the second, third and fourth check bytes in the data
// stream; name check 1 gives the first. Only positions below the limit
// carry a check byte.
constexpr int16_t checkposition2 = 23;
constexpr int16_t checkposition3 = 97;
constexpr int16_t checkposition4 = 181;
constexpr int16_t checkpositionlimit = 240;

// What grfmake writes into the guard words and the stamp.
constexpr int16_t guardword1 = guardthreshold1 + 0x0101;
constexpr int16_t guardword2 = guardthreshold1 - 0x0202;
constexpr int16_t guardword3 = guardthreshold2 + 0x0303;
constexpr int16_t guardword4 = guardthreshold2 - 0x0404;
constexpr const char stamp[15] = "TILVEN PICTURE";

// The character of a name at index i as the checks count it: an unsigned
// byte, or the terminating 0 past the end of a short name.
inline int16_t namechar(const char* name, size_t i) {
  return i < std::strlen(name) ? static_cast<int16_t>(static_cast<unsigned char>(name[i])) : 0;
}

// The name the checks bind a file to: DOS names are upper case, so a file
// keeps its checks whatever case its name is stored in.
inline std::string checkedname(const char* name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Name checks 2, 3 and 4 for a file name and name check 1; the sums are
// 16-bit before the remainder is taken.
inline void namechecks(const char* name, uint8_t check1, uint8_t out[3]) {
  int16_t c2 = static_cast<int16_t>((static_cast<int16_t>(std::strlen(name)) + check1) % checkmodulus);
  int16_t c3 = static_cast<int16_t>((namechar(name, 0) + c2) % checkmodulus);
  int16_t c4 = static_cast<int16_t>((namechar(name, 1) + c3) % checkmodulus);
  out[0] = static_cast<uint8_t>(c2);
  out[1] = static_cast<uint8_t>(c3);
  out[2] = static_cast<uint8_t>(c4);
}

}  // namespace grfrules

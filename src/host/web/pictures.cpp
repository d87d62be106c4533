// The page's pictures of the player's own: a photo the browser has decoded
// made into a puzzle picture, and every file tested, as the picker and the
// game would test it, before the page stores it. Called from
// site/tilven-pictures.js; each call works on its arguments alone and leaves
// the game's state alone, so it may come while the game runs.
#include <emscripten.h>

#include <cctype>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "platform/private/pcxdecode.h"

namespace {

std::vector<uint8_t> made;  // the last picture made
std::string answer;         // the last test's answer

bool endswith(const std::string& s, const char* ext) {
  const size_t n = std::char_traits<char>::length(ext);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; i++)
    if (std::toupper(static_cast<unsigned char>(s[s.size() - n + i])) != ext[i]) return false;
  return true;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE uint8_t* tilven_alloc(int size) { return new uint8_t[size > 0 ? size : 1]; }
EMSCRIPTEN_KEEPALIVE void tilven_free(uint8_t* p) { delete[] p; }

// A PCX picture from width x height RGBA pixels; its size. The bytes are at
// tilven_made() until the next call.
EMSCRIPTEN_KEEPALIVE int tilven_makepcx(const uint8_t* rgba, int width, int height) {
  made = convert::makepcx(convert::fromrgba(rgba, width, height));
  return static_cast<int>(made.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* tilven_made() { return made.data(); }

// Tests a GRF or PCX file given the name it came by. The answer: "+NAME",
// the name the game will open it by, or "-REASON".
EMSCRIPTEN_KEEPALIVE const char* tilven_testpicture(const uint8_t* data, int size, const char* filename) {
  const std::string file = filename;
  const size_t n = size > 0 ? static_cast<size_t>(size) : 0;
  if (n == 0) {
    answer = "-the file is empty";
  } else if (endswith(file, ".GRF")) {
    std::string why;
    const std::string name = convert::boundname(data, n, file, why);
    answer = name.empty() ? "-" + why : "+" + name;
  } else if (endswith(file, ".PCX")) {
    pcx::Image image;
    const int r = pcx::decode(data, n, image, 720, 480);
    answer = r == pcx::ok ? "+" + convert::dosname(file, ".PCX")
                          : std::string("-not a PCX picture the game can show (") + pcx::resultname(r) + ")";
  } else {
    answer = "-not a GRF or PCX picture";
  }
  return answer.c_str();
}

}  // extern "C"

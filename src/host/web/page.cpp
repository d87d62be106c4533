// The calls into the page. Module.tilvenPage is set up by site/tilven-page.js
// before the game starts.
#include "host/web/page.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, tilven_nextevent, (int32_t* out), {
  return Module.tilvenPage.nextevent(HEAP32, out >> 2);
});

// The one import that may suspend the game (listed in ASYNCIFY_IMPORTS).
EM_JS(void, tilven_rest, (double ms, int state), {
  Asyncify.handleSleep(function(wake) { Module.tilvenPage.rest(ms, state, wake); });
});

EM_JS(double, tilven_clock, (), { return Module.tilvenPage.clock(); });

EM_JS(int, tilven_hidden, (), { return document.hidden ? 1 : 0; });

EM_JS(void, tilven_present, (const uint32_t* rgba, int w, int h, int x, int y, int rw, int rh), {
  Module.tilvenPage.present(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h, x, y, rw, rh);
});

EM_JS(void, tilven_pointershape, (const uint32_t* argb, int w, int h), {
  Module.tilvenPage.pointershape(HEAPU32.slice(argb >> 2, (argb >> 2) + w * h), w, h);
});

EM_JS(void, tilven_pointer, (int visible, int x, int y, int w, int h, int units), {
  Module.tilvenPage.pointer(visible, x, y, w, h, units);
});

EM_JS(int, tilven_audiorate, (), { return Module.tilvenPage.audiorate(); });
EM_JS(double, tilven_audioframe, (), { return Module.tilvenPage.audioframe(); });
// Samples and print sheets go to the page as views of the program's memory,
// not copies: the page copies them out before it returns.
EM_JS(void, tilven_audiopush, (const float* p, int n, double start), {
  Module.tilvenPage.audiopush(HEAPF32.subarray(p >> 2, (p >> 2) + n), start);
});

EM_JS(void, tilven_audiosleep, (int sleep), { Module.tilvenPage.audiosleep(sleep); });

EM_JS(void, tilven_offersheet, (const uint8_t* grey, int w, int h, const char* name), {
  Module.tilvenPage.offersheet(HEAPU8.subarray(grey, grey + w * h), w, h, UTF8ToString(name));
});
// clang-format on

namespace web {

Event nextevent() {
  Event e{Event::none, 0, 0, 0};
  int32_t fields[4] = {};
  if (tilven_nextevent(fields)) e = Event{fields[0], fields[1], fields[2], fields[3]};
  return e;
}

void rest(double ms, int state) { tilven_rest(ms, state); }
double clockms() { return tilven_clock(); }
bool hidden() { return tilven_hidden() != 0; }
void present(const uint32_t* rgba, int width, int height, int x, int y, int w, int h) {
  tilven_present(rgba, width, height, x, y, w, h);
}
void pointershape(const uint32_t* argb, int width, int height) {
  tilven_pointershape(argb, width, height);
}
void pointer(bool visible, int x, int y, int width, int height, int xunits) {
  tilven_pointer(visible ? 1 : 0, x, y, width, height, xunits);
}
int audiorate() { return tilven_audiorate(); }
double audioframe() { return tilven_audioframe(); }
void audiopush(const float* samples, int count, double startframe) {
  tilven_audiopush(samples, count, startframe);
}
void audiosleep(bool sleep) { tilven_audiosleep(sleep ? 1 : 0); }
void offersheet(const uint8_t* grey, int width, int height, const char* name) {
  tilven_offersheet(grey, width, height, name);
}

}  // namespace web

// The calls into the web page. Module.tilvenPage is set up by
// site/tilven-page.js before the game starts.
#include "host/web/browser.h"

#include <emscripten.h>

#include <cstdio>

#include "host/keymap.h"

// clang-format off
EM_JS(void, tilven_eventtypes, (int key, int mouse, int shift, int ctrl, int alt, int caps, int num), {
  Module.tilvenPage.eventtypes(key, mouse, shift, ctrl, alt, caps, num);
});
// UTF8ToString copies the name into a JavaScript string before the call returns, so the caller may
// reuse its buffer for the next key.
EM_JS(void, tilven_keyusage, (const char* code, int usage), {
  Module.tilvenPage.keyusage(UTF8ToString(code), usage);
});

// out is a byte address, while HEAP32 counts 32-bit words, hence the shift: address 4096 is index
// 1024. The page writes the fields straight into the caller's array.
EM_JS(int, tilven_nextevent, (int32_t* out), {
  return Module.tilvenPage.nextevent(HEAP32, out >> 2);
});

// The one import that may suspend the game (listed in ASYNCIFY_IMPORTS).
EM_JS(void, tilven_rest, (double ms, int state), {
  Asyncify.handleSleep(function(wake) { Module.tilvenPage.rest(ms, state, wake); });
});

EM_JS(double, tilven_clock, (), { return Module.tilvenPage.clock(); });

EM_JS(int, tilven_hidden, (), { return document.hidden ? 1 : 0; });

// w and h are the size of the whole image, four bytes a pixel, and rw and rh that of the rectangle
// to show. The view spans the whole image however small the rectangle is: 640 x 480 gives
// 1,228,800 bytes.
EM_JS(void, tilven_present, (const uint32_t* rgba, int w, int h, int x, int y, int rw, int rh), {
  Module.tilvenPage.present(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h, x, y, rw, rh);
});

// slice copies the pixels, where subarray would only view them, so the shape stays valid after the
// caller's array changes or goes.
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

// typeof gives 'undefined' for a name that does not exist, where reading document itself would
// throw outside a page.
EM_JS(int, tilven_inpage, (), { return typeof document !== 'undefined' ? 1 : 0; });
EM_JS(void, tilven_showrefusal, (const char* text), { Module.tilvenPage.showrefusal(UTF8ToString(text)); });

EM_JS(void, tilven_playstate, (int inplay, int menu, int x1, int y1, int x2, int y2), {
  Module.tilvenPage.playstate(inplay, menu, x1, y1, x2, y2);
});
EM_JS(void, tilven_grid, (int w, int h, int cols, int rows), {
  Module.tilvenPage.grid(w, h, cols, rows);
});

EM_JS(void, tilven_offersheet, (const uint8_t* grey, int w, int h, const char* name), {
  Module.tilvenPage.offersheet(HEAPU8.subarray(grey, grey + w * h), w, h, UTF8ToString(name));
});
// clang-format on

namespace web {

namespace {

// The browser's names of the keys the game's table knows, beside their USB
// usage numbers (the letters, digits, keypad digits and F-keys come in runs).
struct DomKey {
  // KeyboardEvent.code names the key's place on the keyboard, not the character its layout types.
  const char* code;
  pc::usbkey usage;
};
// Shift, Ctrl and the other modifiers have no row, since they reach the game as bits beside a key.
const DomKey domkeys[] = {
    {"Enter", pc::usb_return},          {"Escape", pc::usb_escape},
    {"Backspace", pc::usb_backspace},   {"Tab", pc::usb_tab},
    {"Space", pc::usb_space},           {"Minus", pc::usb_minus},
    {"Equal", pc::usb_equals},          {"BracketLeft", pc::usb_leftbracket},
    {"BracketRight", pc::usb_rightbracket}, {"Backslash", pc::usb_backslash},
    {"Semicolon", pc::usb_semicolon},   {"Quote", pc::usb_apostrophe},
    {"Backquote", pc::usb_grave},       {"Comma", pc::usb_comma},
    {"Period", pc::usb_period},         {"Slash", pc::usb_slash},
    {"Insert", pc::usb_insert},         {"Home", pc::usb_home},
    {"PageUp", pc::usb_pageup},         {"Delete", pc::usb_delete},
    {"End", pc::usb_end},               {"PageDown", pc::usb_pagedown},
    {"ArrowRight", pc::usb_right},      {"ArrowLeft", pc::usb_left},
    {"ArrowDown", pc::usb_down},        {"ArrowUp", pc::usb_up},
    {"NumpadDivide", pc::usb_kp_divide}, {"NumpadMultiply", pc::usb_kp_multiply},
    {"NumpadSubtract", pc::usb_kp_minus}, {"NumpadAdd", pc::usb_kp_plus},
    {"NumpadEnter", pc::usb_kp_enter},  {"Numpad0", pc::usb_kp_0},
    {"NumpadDecimal", pc::usb_kp_period},
};

}  // namespace

void tellnumbers() {
  tilven_eventtypes(Event::key, Event::mouse, pc::kmshift, pc::kmctrl, pc::kmalt, pc::kmcaps, pc::kmnum);
  for (const DomKey& k : domkeys) tilven_keyusage(k.code, k.usage);
  // Holds the longest name built here, "Numpad9", with its end.
  char code[16];
  for (int i = 0; i < 26; i++) {
    // The letters' usages run in alphabetical order: i = 2 makes "KeyC" with usb_a + 2.
    std::snprintf(code, sizeof code, "Key%c", 'A' + i);
    tilven_keyusage(code, pc::usb_a + i);
  }
  // Starts at 1 because USB numbers place zero after nine in both runs. Digit0 therefore follows
  // the loop, and Numpad0 has a row in the table.
  for (int i = 1; i <= 9; i++) {
    std::snprintf(code, sizeof code, "Digit%d", i);
    tilven_keyusage(code, pc::usb_1 + i - 1);
    std::snprintf(code, sizeof code, "Numpad%d", i);
    tilven_keyusage(code, pc::usb_kp_1 + i - 1);
  }
  tilven_keyusage("Digit0", pc::usb_0);
  // The run ends at F10, so F11 and F12 are given no usage here.
  for (int i = 1; i <= 10; i++) {
    std::snprintf(code, sizeof code, "F%d", i);
    tilven_keyusage(code, pc::usb_f1 + i - 1);
  }
}

Event nextevent() {
  Event e{Event::none, 0, 0, 0};
  int32_t fields[4] = {};
  // The page fills the fields in the order of Event's members: type, a, b, c. When it returns 0
  // they are not looked at, and the event stays none.
  if (tilven_nextevent(fields)) e = Event{fields[0], fields[1], fields[2], fields[3]};
  return e;
}

// Returns only once the page has called wake. As ms is a double, an infinite rest arrives in
// JavaScript as Infinity.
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
// A double counts frames exactly through any real run. A float would lose single frames past
// 16,777,216, about 380 seconds at 44100 Hz.
double audioframe() { return tilven_audioframe(); }
// count is in samples, not bytes: 512 of them span 2048 bytes of memory.
void audiopush(const float* samples, int count, double startframe) {
  tilven_audiopush(samples, count, startframe);
}
void audiosleep(bool sleep) { tilven_audiosleep(sleep ? 1 : 0); }
bool inpage() { return tilven_inpage() != 0; }
void playstate(bool inplay, bool menu, int x1, int y1, int x2, int y2) {
  tilven_playstate(inplay ? 1 : 0, menu ? 1 : 0, x1, y1, x2, y2);
}
void grid(int w, int h, int cols, int rows) { tilven_grid(w, h, cols, rows); }
void showrefusal(const char* message) { tilven_showrefusal(message); }
// The sheet is one byte a pixel with no padding between rows, so exactly width * height bytes are
// read: 5000 for 100 x 50.
void offersheet(const uint8_t* grey, int width, int height, const char* name) {
  tilven_offersheet(grey, width, height, name);
}

}  // namespace web

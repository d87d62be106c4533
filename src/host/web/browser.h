// What the browser backend asks of the web page around it (the JavaScript
// in site/, tilven-page.js): the canvas, the queue of input events, rests
// that give the browser its turn, the Web Audio stream, downloads and the
// page's notes. Each call is one small function here, and no other C++ file
// calls JavaScript: the C++ side never spells JavaScript beyond this file's
// partner.
#pragma once
#include "host/host.h"
#include "platform/private/internal.h"
#include <cstdint>

namespace web {

// One input event from the page.
struct Event {
  enum Type : int32_t { none = 0, key = 1, mouse = 2 };
  int32_t type;
  int32_t a, b, c;  // key: scan code (USB usage, as SDL numbers keys), modifiers;
                    // mouse: x and y in screen pixels, buttons (1 left, 2 right, 4 middle)
};

// Tells the page the game's numbers before it sends any event: the event
// types, the modifiers' bits and the USB usage number of each key by the
// browser's name for it (KeyboardEvent.code), from the game's own key
// table.
void tellnumbers();
// The next waiting event; type none when there is none.
Event nextevent();
// Gives the browser its turn for up to ms milliseconds (infinite: until
// something comes): an input event, or the page shown or hidden, ends the
// rest early. The game's stack is kept meanwhile (ASYNCIFY). state:
// quiet when the program has looked for input since the last that came and
// found nothing new, idle when besides no key waits unread.
enum RestState : int { quiet = 1, idle = 2 };
void rest(double ms, int state);
// Milliseconds since the page started the game, from the browser's clock.
double clockms();
// True while the page cannot be seen (another tab, a minimised window).
bool hidden();
// Shows the rectangle at (x, y), w x h, of width x height RGBA pixels on
// the canvas.
void present(const uint32_t* rgba, int width, int height, int x, int y, int w, int h);
// The pointer's shape: ARGB pixels, hot spot at the top-left.
void pointershape(const uint32_t* argb, int width, int height);
// Places the mouse pointer at screen pixel (x, y) of a width x height
// screen, or hides it; xunits is the driver's mouse units per pixel across.
void pointer(bool visible, int x, int y, int width, int height, int xunits);

// The audio stream: sample rate (0 when there is no sound), and the frame
// of the audio clock that sounds now. Samples are handed on by their frame.
int audiorate();
double audioframe();
void audiopush(const float* samples, int count, double startframe);
// Lets the audio clock stop while nothing sounds (the browser's audio then
// costs nothing), and start it again.
void audiosleep(bool sleep);

// Whether the program runs in a page at all: without a document it is the
// same program as a node command (the measuring builds of
// scripts/measure-web.sh), which reads and writes real files and takes
// every option as the desktop's does.
bool inpage();
// A refused command line's message, as plain text above the page's "The
// game has ended".
void showrefusal(const char* message);

// What the game tells of its play: whether a puzzle is in play, and while a
// menu has the mouse the range it gave the pointer (x1, y1)-(x2, y2) in
// screen pixels; the grid of the last puzzle laid out (square width and
// height in pixels, columns, rows).
void playstate(bool inplay, bool menu, int x1, int y1, int x2, int y2);
void grid(int w, int h, int cols, int rows);

// Offers a grey sheet as a PNG download named name.
void offersheet(const uint8_t* grey, int width, int height, const char* name);

}  // namespace web

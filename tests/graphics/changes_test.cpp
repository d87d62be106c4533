// What a backend is told changed: every pixel of the visible page that a
// drawing call changes lies in one of the rectangles handed over; drawing on
// the hidden page changes nothing visible; a new page, palette or mode is
// the whole screen.
#include <functional>
#include <vector>

#include "gfxtest.h"

namespace {

using gfxtest::Graphics;

// Checks the changes reported by pc::takechanges against the pages themselves. Each call hands
// over what has gathered and starts afresh, so a test empties it first, draws, and takes it again.
// The first test compares copies of page 0 pixel by pixel, and the second covers pages, palette
// and the folding of many changes.
struct drawcase {
  const char* name;
  std::function<void()> draw;
};

bool inside(const std::vector<pc::Rect>& rects, int x, int y) {
  // Right and bottom belong to the rectangle, so a single pixel has left equal to right.
  for (const pc::Rect& r : rects)
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return true;
  return false;
}

TEST_F(Graphics, EveryChangedPixelLiesInAChangedRectangle) {
  // Static, as is image, so that the lambdas can use them without a capture.
  static const char dots[8] = {'\x00', '\x44', '\x00', '\x11', '\x00', '\x44', '\x00', '\x11'};
  static std::vector<uint8_t> image;
  const std::vector<drawcase> cases = {
      {"putpixel", [] { putpixel(17, 300, 9); }},
      {"line", [] { setcolor(12); line(600, 20, 30, 340); }},
      {"thick dashed line", [] { setlinestyle(DASHED_LINE, 0, THICK_WIDTH); line(5, 5, 5, 200); setlinestyle(SOLID_LINE, 0, NORM_WIDTH); }},
      {"line off the screen", [] { line(-50, 100, 700, 120); }},
      {"bar", [] { setfillstyle(SOLID_FILL, 3); bar(100, 100, 180, 150); }},
      {"text", [] { settextstyle(DEFAULT_FONT, HORIZ_DIR, 4); setcolor(14); outtextxy(320, 170, "TEXT"); }},
      {"xor image", [] {
         // The image is 41 x 31, so putting it at (610,330) runs past the right and bottom edges.
         image.resize(imagesize(0, 0, 40, 30));
         getimage(300, 160, 340, 190, image.data());
         putimage(610, 330, image.data(), XOR_PUT);
       }},
      {"floodfill", [] {
         setcolor(0);
         rectangle(400, 40, 500, 90);
         setfillpattern(dots, 13);
         floodfill(450, 60, 0);
       }},
  };
  // Colour 7 everywhere makes drawing in colour 0 show up as a change too.
  setfillstyle(SOLID_FILL, 7);
  bar(0, 0, 639, 349);
  for (const drawcase& c : cases) {
    // Drops the report of the previous drawing; the full-page bar's rectangle would otherwise
    // cover every pixel.
    pc::takechanges();
    std::vector<uint8_t> before = pc::screen().pages[0];
    c.draw();
    pc::Changes changes = pc::takechanges();
    const std::vector<uint8_t>& after = pc::screen().pages[0];
    ASSERT_FALSE(changes.whole) << c.name;
    int changed = 0;
    for (int y = 0; y < 350; y++)
      for (int x = 0; x < 640; x++)
        if (before[y * 640 + x] != after[y * 640 + x]) {
          changed++;
          EXPECT_TRUE(inside(changes.rects, x, y)) << c.name << " changed " << x << "," << y << " unreported";
        }
    // A case that changed nothing would pass the loop above without testing it.
    EXPECT_GT(changed, 0) << c.name;
    for (const pc::Rect& r : changes.rects) {
      EXPECT_GE(r.left, 0) << c.name;
      EXPECT_GE(r.top, 0) << c.name;
      EXPECT_LT(r.right, 640) << c.name;
      EXPECT_LT(r.bottom, 350) << c.name;
    }
  }
}

TEST_F(Graphics, HiddenPageDrawingIsNoVisibleChangeButShowingItIs) {
  pc::takechanges();
  setactivepage(1);
  setfillstyle(SOLID_FILL, 5);
  bar(10, 10, 100, 100);
  EXPECT_TRUE(pc::takechanges().empty());
  setvisualpage(1);
  EXPECT_TRUE(pc::takechanges().whole);
  setpalette(3, 20);
  EXPECT_TRUE(pc::takechanges().whole);
  // Both pages go back to 0, and the next call discards the whole-screen change this causes.
  setvisualpage(0);
  setactivepage(0);
  pc::takechanges();
  // Many small changes fold into a few rectangles.
  for (int i = 0; i < 100; i++) putpixel(6 * i, 3 * i, 1);
  pc::Changes c = pc::takechanges();
  EXPECT_LE(c.rects.size(), 16u);
  EXPECT_FALSE(c.whole);
  EXPECT_TRUE(pc::takechanges().empty());
}

}  // namespace

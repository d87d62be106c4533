// Look-alike squares: squares that show exactly the same pixels share one
// piece number, so either may stand in the other's place.
#include <cstdint>

#include "game/board.h"
#include "state/gamestate.h"
#include "state/levels.h"
#include "game/similar.h"
#include "platform/graphics.h"
#include "ui/message.h"

// Kept apart from the puzzle's start, which waits on its prompt (samepixels
// below says why).
[[gnu::noinline]] void findsimilar() {
  putmessage("Checking for similar squares", 0, 0, 0);

  // Home numbers go in reading order. The row is multiplied by gridrows, not
  // gridcols: every grid is square, so the two are the same number.
  for (int16_t r = 0; r < gridrows; r++) {
    for (int16_t c = 0; c < gridcols; c++) {
      squares[c][r].home = static_cast<int16_t>(r * gridrows + c);
      squares[c][r].piece = 0;  // not yet matched
    }
  }

  // GRF pictures are only searched at the levels that say so (MASTER).
  bool search = gamestate.picturesource == 0 || levels[gamestate.level].mergegrf;
  // Each square is compared only with those in the rectangle to its right
  // and below (rows from its own, columns from its own), not with every
  // later square in reading order: two look-alikes of which one stands down
  // and to the left of the other never pair up. Which squares pair up
  // changes what a player may exchange, so the search stays as it always was.
  if (search) {
    for (int16_t r1 = 0; r1 < gridrows; r1++) {
      for (int16_t c1 = 0; c1 < gridcols; c1++) {
        for (int16_t r2 = r1; r2 < gridrows; r2++) {
          for (int16_t c2 = c1; c2 < gridcols; c2++) {
            if (c2 == c1 && r2 == r1) continue;
            squaretype& q = squares[c2][r2];
            if (q.piece == 0 && squaresalike(c1, r1, c2, r2) == 1) {
              q.home = squares[c1][r1].home;
              q.piece = 1;
            }
          }
        }
      }
    }
  }

  for (int16_t r = 0; r < gridrows; r++)
    for (int16_t c = 0; c < gridcols; c++) squares[c][r].piece = squares[c][r].home;
}

namespace {

// Whether two squares show the same pixels. Kept a function of its own,
// apart from the flashes that wait: in the browser the functions on the way
// to a wait are rewritten to be able to suspend, which slows their loops
// (docs/web.md, "What it costs").
[[gnu::noinline]] bool samepixels(const squaretype& p, const squaretype& q) {
  const int w = squarewidth, h = squareheight;

  // Three corners first: most pairs differ there, at a few reads each.
  static constexpr int corners[3][2] = {{1, 0}, {1, 1}, {0, 1}};
  for (const auto& k : corners) {
    int dx = k[0] ? w - 1 : 0;
    int dy = k[1] ? h - 1 : 0;
    if (getpixel(p.left + dx, p.top + dy) != getpixel(q.left + dx, q.top + dy)) return false;
  }
  // The top row and left column carry the same grid line everywhere.
  for (int dy = 1; dy < h; dy++)
    for (int dx = 1; dx < w; dx++)
      if (getpixel(p.left + dx, p.top + dy) != getpixel(q.left + dx, q.top + dy)) return false;
  return true;
}

}  // namespace

uint8_t squaresalike(int16_t c1, int16_t r1, int16_t c2, int16_t r2) {
  if (!samepixels(squares[c1][r1], squares[c2][r2])) return 0;
  flashsquare(c1, r1);
  flashsquare(c2, r2);
  return 1;
}

#include "platform/private/pcxcolour.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace pcx {

namespace {

int red(uint32_t c) { return (c >> 16) & 255; }
int green(uint32_t c) { return (c >> 8) & 255; }
int blue(uint32_t c) { return c & 255; }

int luminance(uint32_t c) { return 299 * red(c) + 587 * green(c) + 114 * blue(c); }

// A picture's colours with their pixel counts. Pictures with a palette are
// counted exactly; 24-bit ones in bins of 4 bits a channel, each bin standing
// for the mean of its pixels (plenty next to four EGA levels a channel).
struct Colourcount {
  uint32_t colour;
  uint64_t weight;
};

std::vector<Colourcount> countcolours(const Image& image) {
  std::vector<Colourcount> out;
  size_t n = static_cast<size_t>(image.width) * image.height;
  if (image.indexed()) {
    std::vector<uint64_t> count(image.palette.size(), 0);
    for (size_t i = 0; i < n; ++i) ++count[image.index[i]];
    for (size_t i = 0; i < count.size(); ++i)
      if (count[i]) out.push_back({image.palette[i], count[i]});
    return out;
  }
  struct Bin {
    uint64_t r = 0, g = 0, b = 0, n = 0;
  };
  std::vector<Bin> bins(4096);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = image.rgb[i];
    Bin& bin = bins[(red(c) >> 4) << 8 | (green(c) >> 4) << 4 | blue(c) >> 4];
    bin.r += red(c);
    bin.g += green(c);
    bin.b += blue(c);
    ++bin.n;
  }
  for (const Bin& bin : bins) {
    if (!bin.n) continue;
    uint32_t c = static_cast<uint32_t>((bin.r / bin.n) << 16 | (bin.g / bin.n) << 8 | bin.b / bin.n);
    out.push_back({c, bin.n});
  }
  return out;
}

// Whether every pixel of the picture has a colour at hand among the given
// ones; 24-bit pictures are checked pixel by pixel, not by bin means.
bool allathand(const Image& image, const std::vector<uint32_t>& colours) {
  auto athand = [&colours](uint32_t c) {
    for (uint32_t t : colours)
      if (closeenough(c, t)) return true;
    return false;
  };
  if (image.indexed()) {
    for (const Colourcount& c : countcolours(image))
      if (!athand(c.colour)) return false;
    return true;
  }
  uint32_t last = 0xFFFFFFFF;
  for (uint32_t c : image.rgb) {
    if (c == last) continue;
    if (!athand(c)) return false;
    last = c;
  }
  return true;
}

int nearest(uint32_t c, const std::vector<uint32_t>& colours) {
  int best = 0, bestd = INT_MAX;
  for (size_t i = 0; i < colours.size(); ++i) {
    int d = colourdistance(c, colours[i]);
    if (d < bestd) {
      bestd = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Chooses k of the candidate colours so that the pixels lie as near to the
// chosen ones as possible: greedy picks, then k-medoids rounds over the
// fixed set of candidates. The candidates in kept are chosen first and stay.
std::vector<int> choosecolours(const std::vector<Colourcount>& counts,
                               const std::vector<uint32_t>& candidates, size_t k,
                               const std::vector<int>& kept) {
  size_t nc = candidates.size(), nb = counts.size();
  std::vector<int64_t> d(nb * nc);
  for (size_t b = 0; b < nb; ++b)
    for (size_t c = 0; c < nc; ++c)
      d[b * nc + c] = static_cast<int64_t>(colourdistance(counts[b].colour, candidates[c])) *
                      static_cast<int64_t>(counts[b].weight);

  std::vector<int> chosen;
  std::vector<bool> taken(nc, false);
  std::vector<int64_t> best(nb, INT64_MAX);
  for (int pick : kept) {
    chosen.push_back(pick);
    taken[pick] = true;
    for (size_t b = 0; b < nb; ++b) best[b] = std::min(best[b], d[b * nc + pick]);
  }
  while (chosen.size() < k && chosen.size() < nc) {
    int pick = -1;
    int64_t pickcost = INT64_MAX;
    for (size_t c = 0; c < nc; ++c) {
      if (taken[c]) continue;
      int64_t cost = 0;
      for (size_t b = 0; b < nb; ++b) cost += std::min(best[b], d[b * nc + c]);
      if (cost < pickcost) {
        pickcost = cost;
        pick = static_cast<int>(c);
      }
    }
    chosen.push_back(pick);
    taken[pick] = true;
    for (size_t b = 0; b < nb; ++b) best[b] = std::min(best[b], d[b * nc + pick]);
  }

  // Each chosen colour then moves to the candidate that best serves the
  // pixels nearest to it, for as long as that lowers the total.
  std::vector<size_t> owner(nb);
  int64_t current = INT64_MAX;
  for (int pass = 0; pass < 32; ++pass) {
    int64_t total = 0;
    for (size_t b = 0; b < nb; ++b) {
      int64_t bestd = INT64_MAX;
      for (size_t s = 0; s < chosen.size(); ++s) {
        int64_t v = d[b * nc + chosen[s]];
        if (v < bestd) {
          bestd = v;
          owner[b] = s;
        }
      }
      total += bestd;
    }
    if (total >= current) break;
    current = total;
    std::vector<int64_t> cost(chosen.size() * nc, 0);
    for (size_t b = 0; b < nb; ++b) {
      int64_t* row = &cost[owner[b] * nc];
      for (size_t c = 0; c < nc; ++c) row[c] += d[b * nc + c];
    }
    bool moved = false;
    for (size_t s = kept.size(); s < chosen.size(); ++s) {
      int pick = chosen[s];
      for (size_t c = 0; c < nc; ++c)
        if (!taken[c] && cost[s * nc + c] < cost[s * nc + pick]) pick = static_cast<int>(c);
      if (pick != chosen[s]) {
        taken[chosen[s]] = false;
        taken[pick] = true;
        chosen[s] = pick;
        moved = true;
      }
    }
    if (!moved) break;
  }
  return chosen;
}

std::vector<uint32_t> egacandidates() {
  std::vector<uint32_t> out;
  for (int v = 0; v < 64; ++v) out.push_back(egacolour(static_cast<uint8_t>(v)));
  return out;
}

// Fills the sixteen slots with the given EGA values, darkest first and the
// brightest repeated to the end, so that 0 stays the game's black and 15 its
// white as nearly as the picture allows.
void darkestfirst(std::vector<uint8_t> chosen, uint8_t values[16]) {
  std::stable_sort(chosen.begin(), chosen.end(), [](uint8_t a, uint8_t b) {
    return luminance(egacolour(a)) < luminance(egacolour(b));
  });
  for (int i = 0; i < 16; ++i) values[i] = chosen.empty() ? 0 : chosen[std::min<size_t>(i, chosen.size() - 1)];
}

}  // namespace

int colourdistance(uint32_t a, uint32_t b) {
  int dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
  return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

bool closeenough(uint32_t a, uint32_t b) {
  return std::abs(red(a) - red(b)) <= 8 && std::abs(green(a) - green(b)) <= 8 &&
         std::abs(blue(a) - blue(b)) <= 8;
}

uint8_t nearestega(uint32_t rgb) {
  auto level = [](int v) { return (v + 42) / 85; };
  int r = level(red(rgb)), g = level(green(rgb)), b = level(blue(rgb));
  return static_cast<uint8_t>((r >> 1) << 2 | (g >> 1) << 1 | (b >> 1) | (r & 1) << 5 |
                              (g & 1) << 4 | (b & 1) << 3);
}

void chooseegapalette(const Image& image, uint8_t values[16]) {
  for (int i = 0; i < 16; ++i) values[i] = pc::egadefaultpalette[i];
  // Without pixels (a file that does not decode) there is nothing to
  // choose by: the colours its header gives, the EGA's own for the rest.
  if (image.width == 0 || image.height == 0) {
    for (size_t i = 0; i < image.palette.size() && i < 16; ++i) values[i] = nearestega(image.palette[i]);
    return;
  }
  std::vector<Colourcount> counts = countcolours(image);

  // Up to sixteen colour numbers, all within the EGA's reach: keep them where they are.
  if (image.indexed() && image.palette.size() <= 16) {
    bool exact = true;
    for (const Colourcount& c : counts)
      if (!closeenough(c.colour, egacolour(nearestega(c.colour)))) exact = false;
    if (exact) {
      for (size_t i = 0; i < image.palette.size(); ++i) values[i] = nearestega(image.palette[i]);
      return;
    }
  }

  std::vector<uint8_t> chosen;
  bool fits = true;
  for (const Colourcount& c : counts) {
    uint8_t v = nearestega(c.colour);
    if (!closeenough(c.colour, egacolour(v))) fits = false;
    if (std::find(chosen.begin(), chosen.end(), v) == chosen.end()) chosen.push_back(v);
  }
  // Colour 0 is what the game clears the screen to and writes its texts
  // on: where the colours are chosen here, black is always one of them, and
  // the darkest, so it lands on 0. Where the picture's own colours all fit,
  // black joins them with a slot to spare.
  if (!fits || chosen.size() > 16) {
    chosen.clear();
    for (int c : choosecolours(counts, egacandidates(), 16, {0})) chosen.push_back(static_cast<uint8_t>(c));
  }
  if (chosen.size() < 16 && std::find(chosen.begin(), chosen.end(), 0) == chosen.end()) chosen.push_back(0);
  darkestfirst(chosen, values);
}

std::vector<uint32_t> cgacolours(int palette, int background) {
  std::vector<uint32_t> out{pc::rgbicolour(background)};
  for (int c : pc::cgapalettecolours[palette & 3]) out.push_back(pc::rgbicolour(c));
  return out;
}

void choosecgapalette(const Image& image, int& palette, int& background) {
  std::vector<Colourcount> counts = countcolours(image);
  palette = 1;
  background = 0;
  uint64_t bestcost = UINT64_MAX;
  // Black background and the brighter palettes first, so that ties keep the usual look.
  static const int order[4] = {1, 0, 3, 2};
  // The background is colour 0, the game's black: another one only where
  // it shows every colour of the picture exactly.
  for (int bg = 0; bg < 16; ++bg) {
    for (int p : order) {
      std::vector<uint32_t> colours = cgacolours(p, bg);
      uint64_t cost = 0;
      bool exact = true;
      for (const Colourcount& c : counts) {
        uint32_t got = colours[nearest(c.colour, colours)];
        if (!closeenough(c.colour, got)) exact = false;
        cost += static_cast<uint64_t>(colourdistance(c.colour, got)) * c.weight;
        if (cost >= bestcost || (bg != 0 && !exact)) break;
      }
      if (bg != 0 && !exact) continue;
      if (cost < bestcost) {
        bestcost = cost;
        palette = p;
        background = bg;
      }
    }
  }
}

void mapcolours(const Image& image, const std::vector<uint32_t>& colours, std::vector<uint8_t>& out) {
  int w = image.width, h = image.height;
  out.assign(static_cast<size_t>(w) * h, 0);
  if (colours.empty() || out.empty()) return;

  if (allathand(image, colours)) {
    if (image.indexed()) {
      // A colour number whose colour is in force stays the same number.
      std::vector<uint8_t> lookup(image.palette.size());
      for (size_t i = 0; i < lookup.size(); ++i) {
        bool same = i < colours.size() && closeenough(image.palette[i], colours[i]);
        lookup[i] = static_cast<uint8_t>(same ? i : nearest(image.palette[i], colours));
      }
      for (size_t i = 0; i < out.size(); ++i) out[i] = lookup[image.index[i]];
    } else {
      uint32_t last = 0xFFFFFFFF;
      uint8_t lastout = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        if (image.rgb[i] != last) {
          last = image.rgb[i];
          lastout = static_cast<uint8_t>(nearest(last, colours));
        }
        out[i] = lastout;
      }
    }
    return;
  }

  // Where every colour at hand is a grey (the two-colour modes) only
  // brightness can be matched, so the picture is dithered by its brightness.
  bool greys = true;
  for (uint32_t c : colours)
    if (red(c) != green(c) || green(c) != blue(c)) greys = false;

  // Floyd-Steinberg, serpentine, errors kept per channel for this row and the next.
  std::vector<int> errs[2] = {std::vector<int>(3 * (w + 2), 0), std::vector<int>(3 * (w + 2), 0)};
  for (int y = 0; y < h; ++y) {
    std::vector<int>& cur = errs[y & 1];
    std::vector<int>& next = errs[(y + 1) & 1];
    std::fill(next.begin(), next.end(), 0);
    bool forward = (y & 1) == 0;
    int step = forward ? 1 : -1;
    for (int i = 0; i < w; ++i) {
      int x = forward ? i : w - 1 - i;
      uint32_t c = image.pixel(x, y);
      if (greys) c = static_cast<uint32_t>((luminance(c) + 500) / 1000) * 0x010101;
      int want[3] = {red(c), green(c), blue(c)};
      int at = 3 * (x + 1);
      for (int k = 0; k < 3; ++k) want[k] = std::clamp(want[k] + cur[at + k] / 16, 0, 255);
      uint32_t wanted = static_cast<uint32_t>(want[0] << 16 | want[1] << 8 | want[2]);
      int pick = nearest(wanted, colours);
      out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(pick);
      uint32_t got = colours[pick];
      int err[3] = {want[0] - red(got), want[1] - green(got), want[2] - blue(got)};
      for (int k = 0; k < 3; ++k) {
        cur[at + 3 * step + k] += 7 * err[k];
        next[at - 3 * step + k] += 3 * err[k];
        next[at + k] += 5 * err[k];
        next[at + 3 * step + k] += err[k];
      }
    }
  }
}

}  // namespace pcx

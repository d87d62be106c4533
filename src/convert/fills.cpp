// GRF from a colour picture, stage two: for every region a seed and a fill
// for each colour class: a palette colour on the sixteen-colour screens, a
// CGA shade, and a black-and-white pattern, with neighbours kept apart.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "convert/convert.h"

namespace convert {

namespace {

constexpr int W = grfwidth, H = grfrows;

// The six fill patterns by share of paper (set) bits: 0, 1/8, 1/2 (three
// textures), all.
constexpr float patterndensity[6] = {0.0f, 0.125f, 0.5f, 0.5f, 0.5f, 1.0f};
// The colours each CGA palette shows as 1, 2 and 3.
constexpr const int (&cgacolours)[4][3] = pc::cgapalettecolours;
// The sixteen colours the 640 x 200 EGA mode shows whatever the file says.
constexpr const uint8_t (&defaultpalette)[16] = pc::egadefaultpalette;

rgb mix(const rgb& a, const rgb& b, float d) {
  return {a.r + (b.r - a.r) * d, a.g + (b.g - a.g) * d, a.b + (b.b - a.b) * d};
}

// Colour error that weighs lightness double: a shade must keep it.
float shadeerror(const rgb& want, const rgb& got) {
  float dl = lightness(want) - lightness(got);
  return labdistance(want, got) + std::fabs(dl);
}

// What the fills are chosen from: each label's EGA value (the fill colours,
// then white) and area, and the connected regions of one label each.
struct layout {
  std::vector<int> ega;
  std::vector<double> area;  // per label
  double inkarea = 0;
  std::vector<int> region;   // per pixel, -1 for ink and frame
  std::vector<int> regioncolour;
  std::vector<double> regionarea;
  std::vector<std::vector<std::pair<int, double>>> touch;  // neighbours and common border
  int labels() const { return static_cast<int>(ega.size()); }
  int regions() const { return static_cast<int>(regioncolour.size()); }
};

layout lay(const regions& r, const outline& lines) {
  layout L;
  L.ega = r.colours;
  L.ega.push_back(63);
  L.area.assign(L.ega.size(), 0);
  std::vector<int> regionlabel(W * H);
  for (int i = 0; i < W * H; i++) {
    // The frame the game draws covers the first row and column and the
    // last column: they belong to no region.
    const int x = i % W, y = i / W;
    const bool frame = x == 0 || y == 0 || x >= grfrightlimit;
    regionlabel[i] = lines.ink[i] || frame ? -1 : r.label[i];
    if (regionlabel[i] >= 0) L.area[regionlabel[i]] += 1;
    else L.inkarea += 1;
  }
  // Each region (a connected area of one colour) chooses its own shade and
  // pattern, so that two areas of one colour can differ where their
  // neighbours ask for it.
  L.region.assign(W * H, -1);
  std::vector<int> stack;
  for (int start = 0; start < W * H; start++) {
    if (regionlabel[start] < 0 || L.region[start] >= 0) continue;
    const int n = L.regions();
    L.regioncolour.push_back(regionlabel[start]);
    L.regionarea.push_back(0);
    L.region[start] = n;
    stack.push_back(start);
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      L.regionarea[n] += 1;
      int x = p % W, y = p / W;
      const int next[4] = {x > 0 ? p - 1 : -1, x < W - 1 ? p + 1 : -1, y > 0 ? p - W : -1, y < H - 1 ? p + W : -1};
      for (int q : next)
        if (q >= 0 && L.region[q] < 0 && regionlabel[q] >= 0) L.region[q] = n, stack.push_back(q);
    }
  }
  // How much border each pair of regions shares, across the ink between them.
  L.touch.resize(L.regions());
  std::map<std::pair<int, int>, double> border;
  for (int y = 0; y + 2 < H; y++)
    for (int x = 0; x + 2 < W; x++) {
      int a = L.region[y * W + x];
      if (a < 0) continue;
      for (int q : {y * W + x + 2, (y + 2) * W + x}) {
        int b = L.region[q];
        if (b >= 0 && b != a) border[{std::min(a, b), std::max(a, b)}] += 1;
      }
    }
  for (const auto& [pair, length] : border) {
    L.touch[pair.first].push_back({pair.second, length});
    L.touch[pair.second].push_back({pair.first, length});
  }
  return L;
}

// Palette indices for the labels: white is 15; the others go to the indices
// whose fixed colours on the 640 x 200 EGA are nearest, the largest areas
// first, then exchanges of two indices, or moves to a free one, while they
// help.
std::vector<int> paletteindices(const layout& L) {
  const int labels = L.labels();
  std::vector<int> index(labels, -1);
  index[labels - 1] = 15;
  std::vector<bool> used(16, false);
  used[0] = used[15] = true;
  auto cost = [&](int l, int i) {
    return (L.area[l] + 1) * labdistance(egacolour(L.ega[l]), egacolour(defaultpalette[i]));
  };
  for (int round = 0; round < labels - 1; round++) {
    double best = std::numeric_limits<double>::max();
    int bl = -1, bi = -1;
    for (int l = 0; l < labels - 1; l++) {
      if (index[l] >= 0) continue;
      for (int i = 1; i < 15; i++)
        if (!used[i] && cost(l, i) < best) best = cost(l, i), bl = l, bi = i;
    }
    index[bl] = bi;
    used[bi] = true;
  }
  for (bool better = true; better;) {
    better = false;
    for (int a = 0; a < labels - 1; a++) {
      for (int b = a + 1; b < labels - 1; b++) {
        if (cost(a, index[b]) + cost(b, index[a]) < cost(a, index[a]) + cost(b, index[b]) - 1e-3) {
          std::swap(index[a], index[b]);
          better = true;
        }
      }
      for (int i = 1; i < 15; i++)
        if (!used[i] && cost(a, i) < cost(a, index[a]) - 1e-3) {
          used[index[a]] = false;
          used[i] = true;
          index[a] = i;
          better = true;
        }
    }
  }
  return index;
}

// CGA: the palette and background that show the labels best, the ink
// (drawn in the background colour) counting as black. Returns each label's
// shade.
std::vector<int> choosecga(const layout& L, colourplan& plan) {
  const int labels = L.labels();
  std::vector<int> shade(labels, 0);
  double bestcost = std::numeric_limits<double>::max();
  for (int pal = 0; pal < 4; pal++)
    for (int bg = 0; bg < 16; bg++) {
      rgb back = rgbicolour(bg);
      double cost = 3 * L.inkarea * shadeerror(rgbicolour(0), back);
      std::vector<int> choice(labels, 0);
      for (int l = 0; l < labels; l++) {
        if (L.area[l] == 0) continue;
        rgb want = egacolour(L.ega[l]);
        float best = shadeerror(want, back);
        for (int s = 1; s < 16; s++) {
          int c = (s - 1) / 5, pattern = (s - 1) % 5 + 1;
          if (pattern == 3 || pattern == 4) continue;  // same look as 2
          float e = shadeerror(want, mix(back, rgbicolour(cgacolours[pal][c]), patterndensity[pattern]));
          if (e < best) best = e, choice[l] = s;
        }
        cost += L.area[l] * best;
      }
      if (cost < bestcost) {
        bestcost = cost;
        plan.cgapalette = static_cast<uint8_t>(pal);
        plan.cgabackground = static_cast<uint8_t>(bg);
        shade = choice;
      }
    }
  return shade;
}

// A region beside another of the very same plain look would run into it on
// screen: trade a little likeness for a different look, the more readily
// the smaller the region and the longer their common border. Half tones are
// left alone here; their textures tell them apart (vary, below).
template <typename Error, typename Half>
void refine(const layout& L, const std::vector<int>& ascending, std::vector<int>& fill,
            const std::vector<int>& options, Error error, Half ishalf) {
  const double clashweight = 400.0;
  for (int round = 0; round < 3; round++)
    for (int r : ascending) {
      double best = std::numeric_limits<double>::max();
      for (int o : options) {
        double c = L.regionarea[r] * error(L.regioncolour[r], o);
        if (!ishalf(o))
          for (const auto& [m, length] : L.touch[r])
            if (fill[m] == o) c += clashweight * length;
        if (c < best) best = c, fill[r] = o;
      }
    }
}

// Half tones look alike whatever their lightness, so neighbouring regions
// in one half tone get different textures; the largest regions choose
// first, and the finest texture is the first choice.
template <typename Half, typename Texture>
void vary(const layout& L, const std::vector<int>& descending, std::vector<int>& fill, Half ishalf,
          Texture texture) {
  const int textures[3] = {4, 2, 3};
  std::vector<int> chosen(L.regions(), -1);
  for (int r : descending) {
    if (!ishalf(fill[r])) continue;
    int best = 0;
    double bestclash = std::numeric_limits<double>::max();
    for (int t = 0; t < 3; t++) {
      double clash = 0;
      for (const auto& [m, length] : L.touch[r])
        if (chosen[m] == t && texture(fill[m], 0) == texture(fill[r], 0)) clash += length;
      if (clash < bestclash) bestclash = clash, best = t;
    }
    chosen[r] = best;
    fill[r] = texture(fill[r], textures[best]);
  }
}

}  // namespace

void choosefills(const regions& r, const outline& lines, std::vector<grffilltype>& fills, colourplan& plan) {
  const layout L = lay(r, lines);
  const std::vector<int> index = paletteindices(L);
  for (int i = 0; i < 16; i++) plan.palette[i] = static_cast<uint8_t>(defaultpalette[i]);
  for (int l = 0; l < L.labels(); l++) plan.palette[index[l]] = static_cast<uint8_t>(L.ega[l]);
  const std::vector<int> shade = choosecga(L, plan);

  // Two colours: black, the sparse dots, a half tone and white, by
  // lightness; four colours: the shade of the region's colour.
  const int regions = L.regions();
  std::vector<int> pattern(regions), regionshade(regions);
  for (int n = 0; n < regions; n++) {
    float want = lightness(egacolour(L.ega[L.regioncolour[n]]));
    pattern[n] = want < 14.0f ? 0 : want < 45.0f ? 1 : want < 88.0f ? 2 : 5;
    regionshade[n] = shade[L.regioncolour[n]];
  }
  std::vector<int> ascending(regions);
  for (int n = 0; n < regions; n++) ascending[n] = n;
  std::sort(ascending.begin(), ascending.end(), [&](int a, int b) { return L.regionarea[a] < L.regionarea[b]; });

  // The band of lightness each look stands for; outside it the error grows
  // with the distance.
  const float low[6] = {-1.0f, 14.0f, 45.0f, 45.0f, 45.0f, 88.0f};
  const float high[6] = {14.0f, 45.0f, 88.0f, 88.0f, 88.0f, 101.0f};
  refine(L, ascending, pattern, {0, 1, 2, 5},
         [&](int l, int p) {
           float want = lightness(egacolour(L.ega[l]));
           return want < low[p] ? low[p] - want : want > high[p] ? want - high[p] : 0.0f;
         },
         [](int p) { return p == 2; });
  rgb back = rgbicolour(plan.cgabackground);
  std::vector<int> options{0};
  for (int sh = 1; sh < 16; sh++)
    if ((sh - 1) % 5 + 1 != 3 && (sh - 1) % 5 + 1 != 4) options.push_back(sh);
  std::vector<std::vector<float>> err(L.labels(), std::vector<float>(16, 0));
  for (int l = 0; l < L.labels(); l++)
    for (int sh : options) {
      rgb shown = sh == 0 ? back
                          : mix(back, rgbicolour(cgacolours[plan.cgapalette][(sh - 1) / 5]),
                                patterndensity[(sh - 1) % 5 + 1]);
      err[l][sh] = shadeerror(egacolour(L.ega[l]), shown);
    }
  refine(L, ascending, regionshade, options, [&](int l, int sh) { return err[l][sh]; },
         [](int sh) { return sh > 0 && (sh - 1) % 5 + 1 == 2; });

  // Patterns: every half tone is alike. Shades: alike within one colour.
  const std::vector<int> descending(ascending.rbegin(), ascending.rend());
  vary(L, descending, pattern, [](int p) { return p >= 2 && p <= 4; }, [](int, int t) { return t; });
  vary(L, descending, regionshade, [](int s) { return s > 0 && (s - 1) % 5 + 1 >= 2 && (s - 1) % 5 + 1 <= 4; },
       [](int s, int t) { return ((s - 1) / 5) * 5 + t; });

  fills.clear();
  for (const seedpoint& s : chooseseeds(lines, L.region)) {
    grffilltype f;
    f.x = s.x;
    f.y = s.y;
    f.colour = static_cast<uint8_t>(index[L.regioncolour[s.label]]);
    f.shade = static_cast<uint8_t>(regionshade[s.label]);
    f.pattern = static_cast<uint8_t>(pattern[s.label]);
    fills.push_back(f);
  }
}

}  // namespace convert

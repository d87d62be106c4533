// Picture mode: a colour picture becomes plain regions of at most fourteen
// EGA colours, closed ink borders between them, and a seed for every region
// with a colour for each colour class.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "grfmake.h"

namespace grfmake {

namespace {

constexpr int W = grfwidth, H = grfrows;
constexpr int inklabel = -1;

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

// Each pixel to the nearest of up to 64 EGA colours, then the rarest colours
// merged into their nearest neighbours until at most `keep` fill colours
// remain besides black and white. Returns the surviving EGA values.
// Which of n colours (CIELAB, three floats each) lies nearest the RGB pixel at p.
size_t nearestcolour(const float* p, const float* lab, size_t n) {
  float q[3];
  tolab({p[0], p[1], p[2]}, q);
  size_t best = 0;
  float bestd = std::numeric_limits<float>::max();
  for (size_t c = 0; c < n; c++) {
    const float* l = lab + 3 * c;
    float d = (q[0] - l[0]) * (q[0] - l[0]) + (q[1] - l[1]) * (q[1] - l[1]) + (q[2] - l[2]) * (q[2] - l[2]);
    if (d < bestd) bestd = d, best = c;
  }
  return best;
}

std::vector<int> choosecolours(const rgbimage& pic, int keep) {
  std::array<float, 64 * 3> lab;
  for (int v = 0; v < 64; v++) tolab(egacolour(v), &lab[v * 3]);
  std::array<double, 64> count{};
  for (int i = 0; i < W * H; i++) count[nearestcolour(&pic.pixels[i * 3], lab.data(), 64)] += 1;
  std::vector<int> alive;
  for (int v = 1; v < 63; v++)
    if (count[v] > 0) alive.push_back(v);
  auto dist = [&](int a, int b) { return labdistance(egacolour(a), egacolour(b)); };
  while (static_cast<int>(alive.size()) > keep) {
    size_t worst = 0;
    int into = 0;
    double worstcost = std::numeric_limits<double>::max();
    for (size_t i = 0; i < alive.size(); i++) {
      int target = dist(alive[i], 0) < dist(alive[i], 63) ? 0 : 63;
      float nearest = dist(alive[i], target);
      for (size_t j = 0; j < alive.size(); j++)
        if (j != i && dist(alive[i], alive[j]) < nearest) nearest = dist(alive[i], alive[j]), target = alive[j];
      double cost = count[alive[i]] * nearest * nearest;
      if (cost < worstcost) worstcost = cost, worst = i, into = target;
    }
    count[into] += count[alive[worst]];
    alive.erase(alive.begin() + static_cast<long>(worst));
  }
  return alive;
}

// Labels: index into `colours`, or inklabel for black.
std::vector<int> labelpixels(const rgbimage& pic, const std::vector<int>& colours) {
  std::vector<int> candidates = colours;
  candidates.push_back(0);
  candidates.push_back(63);
  std::vector<float> lab(candidates.size() * 3);
  for (size_t i = 0; i < candidates.size(); i++) tolab(egacolour(candidates[i]), &lab[i * 3]);
  std::vector<int> label(W * H);
  for (int i = 0; i < W * H; i++) {
    size_t best = nearestcolour(&pic.pixels[i * 3], lab.data(), candidates.size());
    int v = candidates[best];
    label[i] = v == 0 ? inklabel : static_cast<int>(best == candidates.size() - 1 ? colours.size() : best);
  }
  return label;
}

// Majority of the 3 x 3 neighbourhood; a tie keeps the pixel's own label.
void majorityfilter(std::vector<int>& label, int labels) {
  std::vector<int> out(label);
  std::vector<int> votes(labels + 1);
  for (int y = 1; y < H - 1; y++)
    for (int x = 1; x < W - 1; x++) {
      std::fill(votes.begin(), votes.end(), 0);
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) votes[label[(y + dy) * W + x + dx] + 1]++;
      int own = label[y * W + x];
      int best = own;
      for (int l = -1; l < labels; l++)
        if (votes[l + 1] > votes[best + 1]) best = l;
      out[y * W + x] = best;
    }
  label.swap(out);
}

// Merges specks (small regions) and slivers (narrow regions of modest size)
// into the neighbour they share most border with. Thin ink stays: it is line.
void removespecks(std::vector<int>& label, int labels, int minarea) {
  for (int round = 0; round < 6; round++) {
    std::vector<int> comp(W * H, -1);
    std::vector<int> stack;
    bool changed = false;
    int ncomp = 0;
    for (int start = 0; start < W * H; start++) {
      if (comp[start] >= 0) continue;
      int l = label[start];
      std::vector<int> members;
      comp[start] = ncomp;
      stack.push_back(start);
      while (!stack.empty()) {
        int p = stack.back();
        stack.pop_back();
        members.push_back(p);
        int x = p % W, y = p / W;
        const int next[4] = {x > 0 ? p - 1 : -1, x < W - 1 ? p + 1 : -1, y > 0 ? p - W : -1, y < H - 1 ? p + W : -1};
        for (int q : next)
          if (q >= 0 && comp[q] < 0 && label[q] == l) comp[q] = ncomp, stack.push_back(q);
      }
      ncomp++;
      int area = static_cast<int>(members.size());
      bool small = l == inklabel ? area < std::max(2, minarea / 4) : area < minarea;
      if (!small && l != inklabel && area < 8 * minarea) {
        // Thin when no pixel has its whole 5 x 5 neighbourhood in the region.
        small = true;
        for (int p : members) {
          int x = p % W, y = p / W;
          if (x < 2 || y < 2 || x >= W - 2 || y >= H - 2) continue;
          bool whole = true;
          for (int dy = -2; dy <= 2 && whole; dy++)
            for (int dx = -2; dx <= 2 && whole; dx++) whole = label[(y + dy) * W + x + dx] == l;
          if (whole) {
            small = false;
            break;
          }
        }
      }
      if (!small) continue;
      std::vector<int> border(labels + 1, 0);
      for (int p : members) {
        int x = p % W, y = p / W;
        const int next[4] = {x > 0 ? p - 1 : -1, x < W - 1 ? p + 1 : -1, y > 0 ? p - W : -1, y < H - 1 ? p + W : -1};
        for (int q : next)
          if (q >= 0 && label[q] != l) border[label[q] + 1]++;
      }
      int best = l;
      int bestcount = 0;
      for (int k = -1; k < labels; k++)
        if (border[k + 1] > bestcount) bestcount = border[k + 1], best = k;
      if (best != l) {
        for (int p : members) label[p] = best;
        changed = true;
      }
    }
    if (!changed) break;
  }
}

// Ink wherever the picture is black and wherever two different regions meet
// within a 2 x 2 block: no pixel of one region then touches one of another,
// not even corner to corner, at full size or scaled down.
void drawborders(const std::vector<int>& label, outline& lines) {
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      bool ink = label[y * W + x] == inklabel;
      if (!ink && x + 1 < W && y + 1 < H) {
        int seen = inklabel;
        const int block[4] = {label[y * W + x], label[y * W + x + 1], label[(y + 1) * W + x],
                              label[(y + 1) * W + x + 1]};
        for (int l : block) {
          if (l == inklabel) continue;
          if (seen != inklabel && l != seen) ink = true;
          seen = l;
        }
      }
      lines.ink[y * W + x] = ink ? 1 : 0;
    }
  // The last picture row closes every region at the bottom, which matters
  // on 200-line screens where the frame lies well below the picture.
  for (int x = 0; x < W; x++) lines.ink[(H - 1) * W + x] = 1;
}

}  // namespace

void makefrompicture(const rgbimage& source, const pictureoptions& opt, outline& lines,
                     std::vector<grffilltype>& fills, colourplan& plan) {
  rgbimage pic = resize(source, W, H);
  std::vector<int> colours = choosecolours(pic, std::clamp(opt.colours, 1, 14));
  std::vector<int> label = labelpixels(pic, colours);
  const int labels = static_cast<int>(colours.size()) + 1;  // the last is white
  for (int i = 0; i < opt.smoothing; i++) majorityfilter(label, labels);
  removespecks(label, labels, opt.minarea);
  drawborders(label, lines);

  std::vector<int> regionlabel(W * H);
  std::vector<double> area(labels, 0);
  double inkarea = 0;
  for (int i = 0; i < W * H; i++) {
    // The frame the game draws covers the first row and column and the
    // last column: they belong to no region.
    const int x = i % W, y = i / W;
    const bool frame = x == 0 || y == 0 || x >= grfrightlimit;
    regionlabel[i] = lines.ink[i] || frame ? -1 : label[i];
    if (regionlabel[i] >= 0) area[regionlabel[i]] += 1;
    else inkarea += 1;
  }

  // Each label's EGA value: the fill colours, then white.
  std::vector<int> ega(colours);
  ega.push_back(63);

  // Palette indices: white is 15; the others go to the indices whose fixed
  // colours on the 640 x 200 EGA are nearest, the largest areas first.
  std::vector<int> index(labels, -1);
  index[labels - 1] = 15;
  std::vector<bool> used(16, false);
  used[0] = used[15] = true;
  for (int round = 0; round < labels - 1; round++) {
    double best = std::numeric_limits<double>::max();
    int bl = -1, bi = -1;
    for (int l = 0; l < labels - 1; l++) {
      if (index[l] >= 0) continue;
      for (int i = 1; i < 15; i++) {
        if (used[i]) continue;
        double cost = (area[l] + 1) * labdistance(egacolour(ega[l]), egacolour(defaultpalette[i]));
        if (cost < best) best = cost, bl = l, bi = i;
      }
    }
    index[bl] = bi;
    used[bi] = true;
  }
  // Then exchanges of two indices, or moves to a free one, while they help.
  auto cost = [&](int l, int i) { return (area[l] + 1) * labdistance(egacolour(ega[l]), egacolour(defaultpalette[i])); };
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
  for (int i = 0; i < 16; i++) plan.palette[i] = static_cast<uint8_t>(defaultpalette[i]);
  for (int l = 0; l < labels; l++) plan.palette[index[l]] = static_cast<uint8_t>(ega[l]);

  // CGA: the palette and background that show the regions best, the ink
  // (drawn in the background colour) counting as black.
  std::vector<int> shade(labels, 0);
  double bestcost = std::numeric_limits<double>::max();
  for (int pal = 0; pal < 4; pal++)
    for (int bg = 0; bg < 16; bg++) {
      rgb back = rgbicolour(bg);
      double cost = 3 * inkarea * shadeerror(rgbicolour(0), back);
      std::vector<int> choice(labels, 0);
      for (int l = 0; l < labels; l++) {
        if (area[l] == 0) continue;
        rgb want = egacolour(ega[l]);
        float best = shadeerror(want, back);
        for (int s = 1; s < 16; s++) {
          int c = (s - 1) / 5, pattern = (s - 1) % 5 + 1;
          if (pattern == 3 || pattern == 4) continue;  // same look as 2
          float e = shadeerror(want, mix(back, rgbicolour(cgacolours[pal][c]), patterndensity[pattern]));
          if (e < best) best = e, choice[l] = s;
        }
        cost += area[l] * best;
      }
      if (cost < bestcost) {
        bestcost = cost;
        plan.cgapalette = static_cast<uint8_t>(pal);
        plan.cgabackground = static_cast<uint8_t>(bg);
        shade = choice;
      }
    }

  // From here on each region (a connected area of one colour) chooses its
  // own shade and pattern, so that two areas of one colour can differ where
  // their neighbours ask for it.
  std::vector<int> region(W * H, -1);
  std::vector<int> regioncolour;
  std::vector<double> regionarea;
  {
    std::vector<int> stack;
    for (int start = 0; start < W * H; start++) {
      if (regionlabel[start] < 0 || region[start] >= 0) continue;
      const int r = static_cast<int>(regioncolour.size());
      regioncolour.push_back(regionlabel[start]);
      regionarea.push_back(0);
      region[start] = r;
      stack.push_back(start);
      while (!stack.empty()) {
        int p = stack.back();
        stack.pop_back();
        regionarea[r] += 1;
        int x = p % W, y = p / W;
        const int next[4] = {x > 0 ? p - 1 : -1, x < W - 1 ? p + 1 : -1, y > 0 ? p - W : -1, y < H - 1 ? p + W : -1};
        for (int q : next)
          if (q >= 0 && region[q] < 0 && regionlabel[q] >= 0) region[q] = r, stack.push_back(q);
      }
    }
  }
  const int regions = static_cast<int>(regioncolour.size());

  // How much border each pair of regions shares, across the ink between them.
  std::vector<std::vector<std::pair<int, double>>> touch(regions);
  {
    std::map<std::pair<int, int>, double> border;
    for (int y = 0; y + 2 < H; y++)
      for (int x = 0; x + 2 < W; x++) {
        int a = region[y * W + x];
        if (a < 0) continue;
        for (int q : {y * W + x + 2, (y + 2) * W + x}) {
          int b = region[q];
          if (b >= 0 && b != a) border[{std::min(a, b), std::max(a, b)}] += 1;
        }
      }
    for (const auto& [pair, length] : border) {
      touch[pair.first].push_back({pair.second, length});
      touch[pair.second].push_back({pair.first, length});
    }
  }

  // Two colours: black, the sparse dots, a half tone and white, by lightness.
  std::vector<int> pattern(regions), regionshade(regions);
  for (int r = 0; r < regions; r++) {
    float want = lightness(egacolour(ega[regioncolour[r]]));
    pattern[r] = want < 14.0f ? 0 : want < 45.0f ? 1 : want < 88.0f ? 2 : 5;
    regionshade[r] = shade[regioncolour[r]];
  }

  // A region beside another of the very same plain shade would run into it
  // on screen: trade a little likeness for a different look, the more
  // readily the smaller the region and the longer their common border.
  // Half tones are left alone here; their textures tell them apart below.
  std::vector<int> ascending(regions);
  for (int r = 0; r < regions; r++) ascending[r] = r;
  std::sort(ascending.begin(), ascending.end(), [&](int a, int b) { return regionarea[a] < regionarea[b]; });
  auto refine = [&](std::vector<int>& fill, const std::vector<int>& options, auto error, auto ishalf) {
    const double clashweight = 400.0;
    for (int round = 0; round < 3; round++)
      for (int r : ascending) {
        double best = std::numeric_limits<double>::max();
        for (int o : options) {
          double c = regionarea[r] * error(regioncolour[r], o);
          if (!ishalf(o))
            for (const auto& [m, length] : touch[r])
              if (fill[m] == o) c += clashweight * length;
          if (c < best) best = c, fill[r] = o;
        }
      }
  };
  {
    // The band of lightness each look stands for; outside it the error
    // grows with the distance.
    const float low[6] = {-1.0f, 14.0f, 45.0f, 45.0f, 45.0f, 88.0f};
    const float high[6] = {14.0f, 45.0f, 88.0f, 88.0f, 88.0f, 101.0f};
    refine(pattern, {0, 1, 2, 5},
           [&](int l, int p) {
             float want = lightness(egacolour(ega[l]));
             return want < low[p] ? low[p] - want : want > high[p] ? want - high[p] : 0.0f;
           },
           [](int p) { return p == 2; });
    rgb back = rgbicolour(plan.cgabackground);
    std::vector<int> options{0};
    for (int sh = 1; sh < 16; sh++)
      if ((sh - 1) % 5 + 1 != 3 && (sh - 1) % 5 + 1 != 4) options.push_back(sh);
    std::vector<std::vector<float>> err(labels, std::vector<float>(16, 0));
    for (int l = 0; l < labels; l++)
      for (int sh : options) {
        rgb shown = sh == 0 ? back
                            : mix(back, rgbicolour(cgacolours[plan.cgapalette][(sh - 1) / 5]),
                                  patterndensity[(sh - 1) % 5 + 1]);
        err[l][sh] = shadeerror(egacolour(ega[l]), shown);
      }
    refine(regionshade, options, [&](int l, int sh) { return err[l][sh]; },
           [](int sh) { return sh > 0 && (sh - 1) % 5 + 1 == 2; });
  }

  // Half tones look alike whatever their lightness, so neighbouring regions
  // in one half tone get different textures; the largest regions choose
  // first, and the finest texture is the first choice.
  const std::vector<int> descending(ascending.rbegin(), ascending.rend());
  const int textures[3] = {4, 2, 3};
  auto vary = [&](std::vector<int>& fill, auto ishalf, auto texture) {
    std::vector<int> chosen(regions, -1);
    for (int r : descending) {
      if (!ishalf(fill[r])) continue;
      int best = 0;
      double bestclash = std::numeric_limits<double>::max();
      for (int t = 0; t < 3; t++) {
        double clash = 0;
        for (const auto& [m, length] : touch[r])
          if (chosen[m] == t && texture(fill[m], 0) == texture(fill[r], 0)) clash += length;
        if (clash < bestclash) bestclash = clash, best = t;
      }
      chosen[r] = best;
      fill[r] = texture(fill[r], textures[best]);
    }
  };
  // Patterns: every half tone is alike. Shades: alike within one colour.
  vary(pattern, [](int p) { return p >= 2 && p <= 4; }, [](int, int t) { return t; });
  vary(regionshade, [](int s) { return s > 0 && (s - 1) % 5 + 1 >= 2 && (s - 1) % 5 + 1 <= 4; },
       [](int s, int t) { return ((s - 1) / 5) * 5 + t; });

  fills.clear();
  for (const seedpoint& s : chooseseeds(lines, region)) {
    grffilltype f;
    f.x = s.x;
    f.y = s.y;
    f.colour = static_cast<uint8_t>(index[regioncolour[s.label]]);
    f.shade = static_cast<uint8_t>(regionshade[s.label]);
    f.pattern = static_cast<uint8_t>(pattern[s.label]);
    fills.push_back(f);
  }
}

}  // namespace grfmake

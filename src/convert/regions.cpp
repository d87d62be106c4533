// GRF from a colour picture, stage one: plain regions of at most fourteen
// EGA colours with closed ink borders between them.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "convert/convert.h"

namespace convert {

namespace {

constexpr int W = grfwidth, H = grfrows;
constexpr int inklabel = -1;

}  // namespace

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

// Each pixel to the nearest of up to 64 EGA colours, then the rarest colours
// merged into their nearest neighbours until at most `keep` fill colours
// remain besides black and white. Returns the surviving EGA values.
std::vector<int> choosecolours(const rgbimage& pic, int keep) {
  std::array<float, 64 * 3> lab;
  for (int v = 0; v < 64; v++) tolab(egacolour(v), &lab[v * 3]);
  std::array<double, 64> count{};
  const int n = pic.width * pic.height;
  for (int i = 0; i < n; i++) count[nearestcolour(&pic.pixels[i * 3], lab.data(), 64)] += 1;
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

namespace {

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


// A small number from a cell's place and the marks' seed, the same on every
// run: where in its cell a mark goes and which it is.
uint32_t scramble(uint32_t a, uint32_t b, uint32_t seed) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Small ink marks, tufts and specks, scattered over the plain areas: one
// in each cell of a grid finer than the smallest square of any level on any
// screen, at a place and of a shape of its own, so that no two squares of
// plain colour are left alike. A mark goes only where its whole box and a
// margin round it lie in one region: it never closes a region off. The
// bottom rows, which the halved screens show as the thin top of their
// lowest squares, get marks standing on the bottom line.
void scattermarks(std::vector<int>& label, uint32_t seed) {
  // Shapes: offsets from the mark's top-left corner, each a solid stroke
  // (no ring, so nothing inside is cut off from its fill).
  struct shape {
    int w, h;
    const char* rows;  // h rows of w characters, '#' for ink
  };
  static const shape shapes[] = {
      {3, 3, "#.#.#.#.#"}, {4, 2, "########"}, {2, 4, "########"}, {3, 3, ".#.###.#."},
      {4, 3, "#..#.##.#..#"}, {3, 2, "######"}, {5, 2, "##...###.."}, {2, 3, "######"},
  };
  const int cellw = 36, cellh = 18, margin = 2;
  auto plainbox = [&](int x0, int y0, int w, int h, int& l) {
    if (x0 - margin < 1 || y0 - margin < 1 || x0 + w + margin >= grfrightlimit || y0 + h + margin >= H - 1)
      return false;
    l = label[y0 * W + x0];
    if (l == inklabel) return false;
    for (int y = y0 - margin; y < y0 + h + margin; y++)
      for (int x = x0 - margin; x < x0 + w + margin; x++)
        if (label[y * W + x] != l) return false;
    return true;
  };
  for (int cy = 0; cy * cellh < H; cy++)
    for (int cx = 0; cx * cellw < W; cx++) {
      const uint32_t h = scramble(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), seed);
      const shape& s = shapes[h % 8];
      const int x0 = cx * cellw + static_cast<int>((h >> 4) % (cellw - s.w));
      const int y0 = cy * cellh + static_cast<int>((h >> 12) % (cellh - s.h));
      int l = 0;
      if (!plainbox(x0, y0, s.w, s.h, l)) continue;
      for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++)
          if (s.rows[y * s.w + x] == '#') label[(y0 + y) * W + x0 + x] = inklabel;
    }
  // Posts on the bottom line, of different heights and gaps.
  for (int x = 4; x < grfrightlimit - 4;) {
    const uint32_t h = scramble(static_cast<uint32_t>(x), 7u, seed);
    const int height = 2 + static_cast<int>(h % 5), width = 1 + static_cast<int>((h >> 3) % 2);
    bool plain = true;
    for (int y = H - 2 - height - margin; y < H - 1 && plain; y++)
      for (int dx = -margin; dx < width + margin && plain; dx++)
        plain = label[y * W + x + dx] == label[(H - 2) * W + x] && label[y * W + x + dx] != inklabel;
    if (plain)
      for (int y = H - 1 - height; y < H - 1; y++)
        for (int dx = 0; dx < width; dx++) label[y * W + x + dx] = inklabel;
    x += 6 + static_cast<int>((h >> 6) % 10);
  }
}

}  // namespace

regions findregions(const rgbimage& source, const pictureoptions& opt, outline& lines) {
  rgbimage pic = resize(source, W, H);
  regions r;
  r.colours = choosecolours(pic, std::clamp(opt.colours, 1, 14));
  r.label = labelpixels(pic, r.colours);
  const int labels = static_cast<int>(r.colours.size()) + 1;  // the last is white
  for (int i = 0; i < opt.smoothing; i++) majorityfilter(r.label, labels);
  removespecks(r.label, labels, opt.minarea);
  // How far the picture strays inside its regions from each one's own mean
  // colour: nothing for flat colours, much for shading and texture.
  std::vector<float> lab(static_cast<size_t>(W) * H * 3);
  std::vector<double> sum(static_cast<size_t>(labels + 1) * 3, 0.0), count(labels + 1, 0.0);
  for (int i = 0; i < W * H; i++) {
    const float* p = &pic.pixels[i * 3];
    tolab({p[0], p[1], p[2]}, &lab[i * 3]);
    const int l = r.label[i] + 1;
    for (int c = 0; c < 3; c++) sum[l * 3 + c] += lab[i * 3 + c];
    count[l] += 1;
  }
  double total = 0;
  for (int i = 0; i < W * H; i++) {
    const int l = r.label[i] + 1;
    double d = 0;
    for (int c = 0; c < 3; c++) {
      const double e = lab[i * 3 + c] - sum[l * 3 + c] / count[l];
      d += e * e;
    }
    total += std::sqrt(d);
  }
  r.error = static_cast<float>(total / (W * H));
  if (opt.marks != 0) scattermarks(r.label, static_cast<uint32_t>(opt.marks));
  drawborders(r.label, lines);
  return r;
}

float makefrompicture(const rgbimage& picture, const pictureoptions& opt, outline& lines,
                      std::vector<grffilltype>& fills, colourplan& plan) {
  regions r = findregions(picture, opt, lines);
  choosefills(r, lines, fills, plan);
  return r.error;
}

std::vector<uint8_t> makegrf(const rgbimage& picture, pictureoptions opt, const std::string& name,
                             float& colourerror, std::string& error) {
  // A busy picture can need more outline than a file holds: simplify it
  // step by step, with more smoothing and larger specks, until it fits.
  std::vector<uint8_t> bytes;
  for (int attempt = 0; attempt < 8 && bytes.empty(); attempt++) {
    outline lines;
    std::vector<grffilltype> fills;
    colourplan plan;
    colourerror = makefrompicture(picture, opt, lines, fills, plan);
    bytes = encodegrf(lines, fills, plan, name, error);
    opt.smoothing = std::min(opt.smoothing + 1, 10);
    opt.minarea *= 2;
  }
  return bytes;
}

}  // namespace convert

// A player's own pictures, made the documented way (grfmake PICTURE, into the
// own pictures folder), can be finished by eye at NOVICE and look like what
// they were made from: a photo, a flat drawing with large plain areas, a
// tiny picture and a huge one. The board is solved from screenshots alone;
// where squares look exactly alike the game must accept either in either
// place (a PCX picture's look-alikes, at every level), else the banner never
// comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/byeye.h"
#include "support/files.h"
#include "support/planner.h"
#include "support/pngread.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

struct picture {
  int width, height;
  std::vector<uint8_t> rgb;
  uint8_t* at(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Continuous tones, shading and grain, as in a photograph.
picture photo(int w, int h) {
  picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
  uint32_t noise = 12345;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
      noise = noise * 1103515245u + 12345u;
      const double grain = ((noise >> 16) & 31) - 16.0;
      const double hill = v > 0.55 + 0.15 * std::sin(u * 7.0) ? 1.0 : 0.0;
      const double sun = std::exp(-((u - 0.75) * (u - 0.75) + (v - 0.2) * (v - 0.2)) * 40.0);
      uint8_t* px = p.at(x, y);
      px[0] = static_cast<uint8_t>(std::clamp(60 + 150 * sun + 90 * v * (1 - hill) + 40 * hill * u + grain, 0.0, 255.0));
      px[1] = static_cast<uint8_t>(std::clamp(110 + 100 * sun + 60 * hill * (1 - v) + 50 * std::sin(u * 13 + v * 5) + grain, 0.0, 255.0));
      px[2] = static_cast<uint8_t>(std::clamp(210 - 150 * v - 120 * hill + 30 * std::cos(u * 9) + grain, 0.0, 255.0));
    }
  return p;
}

// Sky, two hills, a sun and a house in plain colours.
picture drawing(int w, int h) {
  picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
      uint32_t c = 0x87CEEB;  // sky
      if ((u - 0.25) * (u - 0.25) / 0.25 + (v - 1.0) * (v - 1.0) / 0.18 < 1) c = 0x3C9A3C;
      if ((u - 0.8) * (u - 0.8) / 0.22 + (v - 1.05) * (v - 1.05) / 0.15 < 1) c = 0x2E7D32;
      if ((u - 0.8) * (u - 0.8) * 16.0 / 9.0 + (v - 0.18) * (v - 0.18) < 0.006) c = 0xFFEE33;
      if (u > 0.42 && u < 0.58 && v > 0.55 && v < 0.75) c = 0xAA3333;
      if (v > 0.42 && v <= 0.55 && std::fabs(u - 0.5) < (v - 0.42) * 1.0) c = 0x552222;
      uint8_t* px = p.at(x, y);
      px[0] = static_cast<uint8_t>(c >> 16), px[1] = static_cast<uint8_t>(c >> 8), px[2] = static_cast<uint8_t>(c);
    }
  return p;
}

void writeppm(const fs::path& path, const picture& p) {
  std::string bytes = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
  bytes.append(reinterpret_cast<const char*>(p.rgb.data()), p.rgb.size());
  support::writefile(path, bytes);
}

// Mean brightness of a cols x rows grid of blocks over a w x h picture, as
// laid over the 640 x 336 picture area (a picture smaller than that counts
// each of its pixels as many times as it is stretched).
std::vector<double> blocks(const uint8_t* rgb, int w, int h, int cols, int rows) {
  std::vector<double> out(static_cast<size_t>(cols) * rows, 0.0), count(out.size(), 0.0);
  for (int y = 0; y < 336; y++)
    for (int x = 0; x < 640; x++) {
      const uint8_t* px = rgb + (static_cast<size_t>(y * h / 336) * w + x * w / 640) * 3;
      const size_t b = static_cast<size_t>(y * rows / 336) * cols + x * cols / 640;
      out[b] += 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
      count[b] += 1;
    }
  for (size_t i = 0; i < out.size(); i++) out[i] /= count[i];
  return out;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); i++) ma += a[i], mb += b[i];
  ma /= a.size(), mb /= b.size();
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); i++)
    ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
  return ab / std::sqrt(aa * bb);
}

struct shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// NOVICE's 4 x 4 grid on a 640 x 350 screen: only what lies inside each
// square's dashed lines tells it by eye.
constexpr int cols = 4, squarew = 639 / cols, squareh = 338 / cols - 1;
bool samepixels(const shot& a, int pa, const shot& b, int pb) {
  const int ax = pa % cols * squarew, ay = pa / cols * squareh, bx = pb % cols * squarew, by = pb / cols * squareh;
  for (int dy = 1; dy < squareh; dy++)
    if (std::memcmp(&a.rgb[(static_cast<size_t>(ay + dy) * a.width + ax + 1) * 3],
                    &b.rgb[(static_cast<size_t>(by + dy) * b.width + bx + 1) * 3],
                    static_cast<size_t>(squarew - 1) * 3) != 0)
      return false;
  return true;
}

struct sourcecase {
  const char* file;
  picture source;
  const char* made;  // the file grfmake must make of it in the own folder
};

TEST(OwnPictures, EachSourceBecomesAPuzzleSolvedByEyeThatLooksLikeIt) {
  sourcecase cases[] = {
      {"holiday photo.ppm", photo(800, 600), "HOLIDAYP.PCX"},
      {"scene.ppm", drawing(800, 600), "SCENE.GRF"},
      {"tiny.ppm", drawing(6, 4), "TINY.GRF"},
      {"huge.ppm", photo(4000, 3000), "HUGE.PCX"},
  };
  for (sourcecase& c : cases) {
    SCOPED_TRACE(c.file);
    support::scratch dir("ownpics");
    writeppm(dir / c.file, c.source);
    // The documented way: grfmake PICTURE puts it into the own pictures folder.
    const support::outcome made = support::run(
        dir, {"/usr/bin/env", "XDG_DATA_HOME=" + (dir / "data").string(), TILVEN_BINARY_DIR "/grfmake", c.file});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const fs::path own = dir / "data/tilven/pictures" / c.made;
    ASSERT_TRUE(fs::exists(own)) << made.out << made.err;
    EXPECT_NE(made.out.find(std::string("wrote ") + own.string()), std::string::npos) << made.out;

    // Played alone (a PCX beside one GRF, which the picker needs first).
    support::scratch play("ownplay");
    fs::copy_file(own, play / c.made);
    const bool pcx = fs::path(c.made).extension() == ".PCX";
    std::string opening = plan::tostart(false, 1);
    if (pcx) {
      play.addpicture("TILVEN.GRF");
      opening = "key space\nwait 100\nkey enter\nwait 100\nkey down\nkey down\nkey enter\nwait 100\n"
                "key enter\nwait 100\nkey enter\nwait 300\n";
    }
    const std::string started = "key space\nwait 100\n";
    auto run = [&](const std::string& script) {
      return support::play(play, script, {"--no-mouse", "--seed", "5"});
    };
    ASSERT_EQ(run(opening + "shot solved.png\n" + started + "shot board.png\n").status, 0);
    shot solved, board;
    solved.rgb = support::pngrgb(play / "solved.png", &solved.width, &solved.height);
    board.rgb = support::pngrgb(play / "board.png", &board.width, &board.height);
    ASSERT_EQ(solved.width, 640);

    // It looks like its source: brightness over a 16 x 8 grid of blocks.
    const std::vector<double> want = blocks(c.source.rgb.data(), c.source.width, c.source.height, 16, 8);
    const std::vector<double> have = blocks(solved.rgb.data(), 640, 336, 16, 8);
    EXPECT_GT(correlation(want, have), 0.8);

    // Where each square belongs: a place that shows the same pixels, not
    // yet taken by a look-alike.
    const int n = cols * cols;
    std::vector<int> belongs(n, -1);
    std::vector<bool> taken(n, false);
    for (int p = 0; p < n; p++) {
      for (int h = 0; h < n && belongs[p] < 0; h++)
        if (!taken[h] && samepixels(board, p, solved, h)) belongs[p] = h, taken[h] = true;
      ASSERT_GE(belongs[p], 0) << "the square at " << p << " fits no place";
    }
    const support::game g = run(opening + started + byeye::moves(belongs, cols) + "wait 100\n");
    ASSERT_EQ(g.status, 0);
    EXPECT_NE(g.transcript.find("\"LEVEL 2, SCORE"), std::string::npos) << "no banner: " << g.transcript.substr(0, 2000);
  }
}

}  // namespace

// Headers that lie: each file below declares a small picture to a reader
// that reads its header differently from the decoder, and 12000 x 12000 to
// the decoder. grfmake reads every header as its decoder does, so each is
// refused before anything is decoded, with grfmake's memory held to 64 MB.
// And a large honest picture is read in little memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/files.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string be16(unsigned v) { return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }
std::string zeros(size_t n) { return std::string(n, '\0'); }

struct liar {
  const char* file;
  std::string bytes;
  const char* refusal;  // what the one line says
};

std::vector<liar> liars() {
  const std::string bmhd16 = be16(16) + be16(16) + zeros(4) + "\x01" + zeros(11);
  const std::string bmhdbig = be16(12000) + be16(12000) + zeros(4) + "\x01" + zeros(11);
  const std::string ilbm = "ILBMBMHD" + be32(20) + bmhd16 + "BMHD" + be32(20) + bmhdbig + "BODY" + be32(4) + zeros(4);
  // Tags 256 and 257 of type LONG8, whose values lie at an offset.
  const std::string tiff = "II*" + zeros(1) + le32(8) + le16(2) + le16(256) + le16(16) + le32(1) + le32(38) +
                           le16(257) + le16(16) + le32(1) + le32(46) + zeros(4) + le32(12000) + zeros(4) +
                           le32(12000) + zeros(4);
  const std::string filler(255, 'x');
  return {
      {"attribute.svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\" width='64' height='48'\" width=\"12000\" "
       "height=\"12000\"><rect width=\"10\" height=\"10\"/></svg>",
       "the picture is 12000 x 12000 pixels"},
      {"em.svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" font-size=\"1000\" width=\"12em\" height=\"12em\">"
       "<rect width=\"10\" height=\"10\"/></svg>",
       "in em or ex"},
      {"return.xv",
       "P7 332\n#XVVERSION:Version 2.28\n#END_\rOF_COMMENTS\n12000 12000 255\n#END_OF_COMMENTS\n16 16 255\n" +
           zeros(256),
       "the picture is 12000 x 12000 pixels"},
      {"long.xv",
       "P7 332\n#" + filler.substr(0, 254) + "#END_OF_COMMENTS\n16 16 255\n#END_OF_COMMENTS\n12000 12000 255\n" +
           zeros(256),
       "the picture is 12000 x 12000 pixels"},
      {"twoheaders.lbm", "FORM" + be32(static_cast<uint32_t>(ilbm.size())) + ilbm, "the picture is 12000 x 12000 pixels"},
      {"long8.tif", tiff, "the picture is 12000 x 12000 pixels"},
  };
}

TEST(LyingHeaders, EachIsRefusedAtOnceInLittleMemory) {
  support::scratch dir("liars");
  for (const liar& l : liars()) {
    SCOPED_TRACE(l.file);
    ASSERT_TRUE(support::writefile(dir / l.file, l.bytes));
    for (int round = 0; round < 3; round++) {
      support::outcome r = support::run(
          dir, support::heldto64mb({std::string(TILVEN_BINARY_DIR) + "/grfmake", "--format", "pcx", l.file, "Z.PCX"}),
          {20});
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_NE(r.err.find(std::string("grfmake: ") + l.file + ": "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(l.refusal), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      EXPECT_FALSE(fs::exists(dir / "Z.PCX"));
    }
  }
}

// A bomb renamed over the picture after grfmake first opened it, before
// any later opening of its name (a preloaded library does it): grfmake
// decodes the file it checked, from the descriptor it checked, so the bomb
// is never read and the honest picture is made, in little memory.
TEST(LyingHeaders, AFileSwappedAfterTheCheckIsNeverDecoded) {
  support::scratch dir("swapped");
  std::vector<uint8_t> small(64 * 48);
  for (size_t i = 0; i < small.size(); i++) small[i] = i % 64 < 32 ? 0 : 1;
  ASSERT_TRUE(pc::writeindexedpng((dir / "pic.png").string(), 64, 48, small.data(), {0x2040C0, 0xF0E0A0}));
  std::vector<uint8_t> big(static_cast<size_t>(6000) * 6000, 0);
  ASSERT_TRUE(pc::writeindexedpng((dir / "bomb.png").string(), 6000, 6000, big.data(), {0x000000}));
  big = {};
  support::outcome r = support::run(
      dir, support::heldto64mb({"/usr/bin/env", "LD_PRELOAD=" SWAPAFTEROPEN, "SWAP_PATH=pic.png", "SWAP_WITH=bomb.png",
                                "ASAN_OPTIONS=verify_asan_link_order=0", std::string(TILVEN_BINARY_DIR) + "/grfmake",
                                "--format", "pcx", "pic.png", "Z.PCX"}),
      {60});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "Z.PCX"));
  EXPECT_TRUE(fs::exists(dir / "bomb.png")) << "grfmake opened the picture's name more than once";
}

// An honest picture of 5000 x 5000 is decoded once, in rows reduced as they
// come, and freed as it goes: grfmake and its decoder each stay under 150 MB
// of address space. (The sanitized build's own memory is more than that.)
TEST(LargePicture, A5000By5000PngIsMadeUnder150MB) {
#ifdef TILVEN_SANITIZED
  GTEST_SKIP() << "the sanitizers' memory is more than the limit";
#endif
  support::scratch dir("large");
  std::vector<uint8_t> pixels(static_cast<size_t>(5000) * 5000);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>((i % 5000 / 40 + i / 5000 / 40) % 4);
  ASSERT_TRUE(pc::writeindexedpng((dir / "large.png").string(), 5000, 5000, pixels.data(),
                                  {0x2040C0, 0xF0E0A0, 0x30A040, 0xC03020}));
  pixels = {};
  for (const char* out : {"LARGE.PCX", "LARGE.GRF"}) {
    SCOPED_TRACE(out);
    support::outcome r = support::run(
        dir, {"/usr/bin/prlimit", "--as=157286400", std::string(TILVEN_BINARY_DIR) + "/grfmake", "large.png", out},
        {120});
    EXPECT_LE(r.status, 1) << r.err;
    EXPECT_TRUE(fs::exists(dir / out));
  }
}

}  // namespace

// grfmake refuses a picture too large to read from the size its header
// declares, before decoding it: a file of a few dozen bytes can claim a
// picture of billions of pixels, and a decoder would spend the time and
// memory of that size first. Every kind of file grfmake reads, run with the
// tool's memory held to 64 MB.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/png.h"
#include "support/files.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string be16(unsigned v) { return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }
std::string zeros(size_t n) { return std::string(n, '\0'); }

struct hostile {
  const char* file;
  std::string bytes;
  const char* size;  // as the refusal gives it
};

std::vector<hostile> hostileimages() {
  const std::string bmpinfo = le32(40) + le32(30000) + le32(static_cast<uint32_t>(-30000)) + le16(1) + le16(24) + zeros(24);
  const std::string bmhd = be16(65000) + be16(65000) + zeros(16);
  const std::string vp8l = "\x2f" + le32(16383 | 16383u << 14) + zeros(10);
  return {
      {"big.jpg",
       std::string("\xFF\xD8\xFF\xE0") + be16(16) + "JFIF" + zeros(10) + "\xFF\xC0" + be16(17) + "\x08" + be16(65500) +
           be16(65500) + std::string("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 10) + "\xFF\xDA" + be16(12) + zeros(600) + "\xFF\xD9",
       "65500 x 65500"},
      {"big.gif",
       "GIF89a" + le16(65535) + le16(65535) + "\x80" + zeros(2) + zeros(3) + "\xFF\xFF\xFF" + "!\xF9\x04" + zeros(4) +
           std::string(1, '\0') + "," + zeros(4) + le16(65535) + le16(65535) + std::string("\0\x02\x02\x44\x01\0;", 7),
       "65535 x 65535"},
      {"big.bmp", "BM" + zeros(8) + le32(54) + bmpinfo + zeros(8), "30000 x 30000"},
      {"big.ico", le16(0) + le16(1) + le16(1) + zeros(4) + le16(1) + le16(32) + le32(40) + le32(22) + bmpinfo, "30000 x 30000"},
      {"big.tga", std::string("\0\0\x02", 3) + zeros(9) + le16(25000) + le16(25000) + "\x18" + zeros(31), "25000 x 25000"},
      {"big.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"20000\"><rect width=\"1\" height=\"1\"/></svg>",
       "20000 x 20000"},
      {"in.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200in\" height=\"10.5in\" viewBox=\"0 0 1 1\"/>",
       "19200 x 1008"},
      {"big.tif", "II*" + std::string(1, '\0') + le32(8) + le16(2) + le16(256) + le16(4) + le32(1) + le32(25000) +
                      le16(257) + le16(4) + le32(1) + le32(25000) + zeros(4),
       "25000 x 25000"},
      {"big.webp", "RIFF" + le32(4 + 8 + vp8l.size()) + "WEBPVP8L" + le32(vp8l.size()) + vp8l, "16384 x 16384"},
      {"big.ppm", "P6\n65500 65500\n255\n" + zeros(12), "65500 x 65500"},
      {"big.pbm", "P4\n# a comment\n65500 65500\n" + zeros(12), "65500 x 65500"},
      {"big.png", "\x89PNG\r\n\x1a\n" + be32(13) + "IHDR" + be32(65500) + be32(65500) + "\x08\x02" + zeros(7), "65500 x 65500"},
      {"big.qoi", "qoif" + be32(20000) + be32(20000) + "\x03" + zeros(16), "20000 x 20000"},
      {"big.pcx", "\x0A\x05\x01\x08" + le16(0) + le16(0) + le16(64999) + le16(64999) + zeros(53) + "\x01" + le16(32000) +
                      zeros(60) + "\xC1",
       "65000 x 65000"},
      {"big.lbm", "FORM" + be32(4 + 8 + 20 + 12) + "ILBMBMHD" + be32(20) + bmhd + "BODY" + be32(4) + zeros(4),
       "65008 x 65000"},  // the decoder rounds the width up to a multiple of 16
      {"big.xcf", "gimp xcf file" + zeros(1) + be32(60000) + be32(60000) + zeros(20), "60000 x 60000"},
      {"big.xpm", "/* XPM */\nstatic char *x[] = {\n\"30000 30000 1 1\",\n\"a c #000000\",\n\"aaaa\"};\n", "30000 x 30000"},
      {"big.xv", "P7 332\n#XVVERSION:Version 2.28\n#END_OF_COMMENTS\n30000 30000 255\n" + zeros(12), "30000 x 30000"},
  };
}

TEST(ImageSize, AHugeDeclaredSizeIsRefusedBeforeDecoding) {
  support::scratch dir("hostile");
  for (const hostile& h : hostileimages()) {
    SCOPED_TRACE(h.file);
    ASSERT_TRUE(support::writefile(dir / h.file, h.bytes));
    // The data segment held to 64 MB: a decoder that allocated the size its
    // header claims fails (or is refused for another reason) instead.
    support::outcome r = support::run(
        dir, support::heldto64mb({std::string(TILVEN_BINARY_DIR) + "/grfmake", h.file, "OUT.GRF"}),
        {20});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(std::string(h.file) + ": the picture is " + h.size + " pixels"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "OUT.GRF"));
  }
}

// Sizes the header cannot give are refused too, never left to the decoder.
TEST(ImageSize, AHeaderWithoutASizeIsRefused) {
  support::scratch dir("nosize");
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle cx=\"1e9\" cy=\"1e9\" r=\"5\"/></svg>"},
      {"short.jpg", "\xFF\xD8\xFF\xE0" + be16(16) + "JFIF"},
      {"short.gif", "GIF89a" + le16(10)},
      {"manycolours.xpm", "/* XPM */\nstatic char *x[] = {\n\"4 4 2000000000 1\",\n\"a c #000000\"};\n"},
  };
  for (const auto& [file, bytes] : cases) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(support::writefile(dir / file, bytes));
    support::outcome r = support::tool("grfmake", dir, {file, "OUT.GRF"}, {20});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(std::string("grfmake: ") + file + ": "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "OUT.GRF"));
  }
}

// Pictures of ordinary sizes are read as before, whatever their kind.
TEST(ImageSize, OrdinaryPicturesAreRead) {
  support::scratch dir("ordinary");
  std::string pixels;
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 64; x++) pixels += y < 24 ? std::string("\x30\x60\xC0", 3) : std::string("\x20\xC0\x40", 3);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"ok.bmp", "BM" + le32(54 + pixels.size()) + zeros(4) + le32(54) + le32(40) + le32(64) + le32(48) + le16(1) +
                     le16(24) + zeros(24) + pixels},
      {"ok.tga", std::string("\0\0\x02", 3) + zeros(9) + le16(64) + le16(48) + "\x18" + std::string(1, '\0') + pixels},
      {"ok.svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64mm\" "
                 "height=\"48mm\" viewBox=\"0 0 64 48\"><rect width=\"64\" height=\"24\" fill=\"#c03030\"/></svg>"},
      {"box.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0,0,640,480\"><circle cx=\"320\" cy=\"240\" "
                  "r=\"100\" fill=\"blue\"/></svg>"},
      {"ok.xpm", "/* XPM */\nstatic char *x[] = {\n\"4 2 2 1\",\n\"a c #FF0000\",\n\"b c #0000FF\",\n\"aabb\",\n\"bbaa\"};\n"},
  };
  for (const auto& [file, bytes] : cases) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(support::writefile(dir / file, bytes));
    support::outcome r = support::tool("grfmake", dir, {file, "OUT.PCX"}, {60});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "OUT.PCX"));
    fs::remove(dir / "OUT.PCX");
  }
}

// Where SDL2_image cannot be loaded, the pictures grfmake reads itself are
// read as ever and any other is refused with one line and status 2. The
// library is hidden from grfmake's run alone, in a mount namespace of its
// own.
TEST(ImageSize, WithoutSDL2ImageOnlyTheOtherKindsAreRefused) {
  void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  Dl_info where{};
  ASSERT_NE(dladdr(dlsym(library, "IMG_Load"), &where), 0);
  const std::string file = fs::canonical(where.dli_fname).string();
  dlclose(library);
  support::scratch dir("nosdlimage");
  if (support::shell(dir, "unshare -rm mount --bind /dev/null '" + file + "'").status != 0)
    GTEST_SKIP() << "no mount namespace to hide " << file << " in";
  // One picture of 64 x 48 as a PPM, a PNG and a BMP.
  std::string pixels;
  std::vector<uint8_t> indexed(64 * 48);
  for (int i = 0; i < 64 * 48; i++) {
    pixels += i < 64 * 24 ? std::string("\x00\x00\xAA", 3) : std::string("\xFF\xFF\xFF", 3);
    indexed[i] = i < 64 * 24 ? 0 : 1;
  }
  ASSERT_TRUE(support::writefile(dir / "p.ppm", "P6 64 48 255\n" + pixels));
  ASSERT_TRUE(pc::writeindexedpng((dir / "p.png").string(), 64, 48, indexed.data(), {0x0000AA, 0xFFFFFF}));
  ASSERT_TRUE(support::writefile(dir / "p.bmp", "BM" + le32(54 + pixels.size()) + zeros(4) + le32(54) + le32(40) +
                                                    le32(64) + le32(48) + le16(1) + le16(24) + zeros(24) + pixels));
  const std::string grfmake = "'" + std::string(TILVEN_BINARY_DIR) + "/grfmake'";
  const std::string hidden = "unshare -rm sh -c 'mount --bind /dev/null \"$0\" && exec \"$@\"' '" + file + "' " + grfmake;
  for (const char* own : {"p.ppm", "p.png"}) {
    support::outcome r = support::shell(dir, hidden + " " + own + " OWN.PCX");
    EXPECT_EQ(r.status, 0) << own << ": " << r.err;
    EXPECT_TRUE(fs::exists(dir / "OWN.PCX")) << own;
    fs::remove(dir / "OWN.PCX");
  }
  support::outcome r = support::shell(dir, hidden + " p.bmp B.PCX");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("grfmake: p.bmp: pictures other than PNG and PNM are read through SDL2_image", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_FALSE(fs::exists(dir / "B.PCX"));
  // Unhidden, the same BMP is read.
  EXPECT_EQ(support::tool("grfmake", dir, {"p.bmp", "B.PCX"}, {20}).status, 0);
}

// Headers that lie: each file below declares a small picture to a reader
// that reads its header differently from the decoder, and 12000 x 12000 to
// the decoder. grfmake reads every header as its decoder does, so each is
// refused before anything is decoded, with grfmake's memory held to 64 MB.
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

// A file that crashes SDL2_image's own XPM decoder (found by the fuzz
// target): the decoder runs in a child process of its own, so grfmake
// outlives it and refuses the file with its one line.
TEST(LyingHeaders, ADecoderThatCrashesIsContained) {
  support::scratch dir("crash");
  ASSERT_TRUE(support::writefile(dir / "crash.xpm",
                                 "/* XPM */tic const char *a[] = {\n/* columns rows colors chars-per-pixel */\n"
                                 "\"12 8 8 1 \",\n\"  c red\",\n\". c #DB6D00002492\",\n\"X c #B6DB00004924\",\n"
                                 "\"o c #924900005DB6\",\n\"O c #6DB600009249\",\n\"+ c #4924E-00B6DB\",\n"
                                 "\"@ c #249200i00DB6D\",\n\"# c blue\",\n/* pixels */\n\"            \",\n"
                                 "\"............\",\n\"XXXXXXXXXXXX\",\n\"oooooooo02492\",\n\"X c #B6DB00004924\",\n"
                                 "\"o c #924900005DB6\",\n\"O c #6DB600009249\"\n};\n"));
  support::outcome r = support::tool("grfmake", dir, {"--format", "pcx", "crash.xpm", "Z.PCX"}, {20});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err.rfind("grfmake: crash.xpm: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_FALSE(fs::exists(dir / "Z.PCX"));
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

TEST(GrfmakeCheck, AFolderIsCalledAFolder) {
  support::scratch dir("checkfolder");
  support::outcome r = support::tool("grfmake", dir, {"--check", "."}, {20});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("it is a folder, not a picture"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("bound to the name"), std::string::npos) << r.out;
}

}  // namespace

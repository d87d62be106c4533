// loadpicture and showpcx inside the game: the messages of every failure with
// their waits and pauses, pictureok, and the modes without palettes.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "devices/mouse.h"
#include "devices/screeninfo.h"
#include "state/gamestate.h"
#include "kittest.h"
#include "support/files.h"
#include "support/transcript.h"
#include "pictures/loadpicture.h"
#include "platform/clock.h"
#include "platform/private/pcxdecode.h"
#include "platform/private/transcript.h"

namespace {

using namespace pcxtest;

// The picture is 64 x 32 and each of the 16 colours is a stripe four pixels wide, so x from 60 to
// 63 holds colour 15. Its size matters to the cases below, which probe a pixel outside it.
std::string goodfile() {
  Layout l;
  l.bits = 1, l.planes = 4;
  l.palette = egadefault();
  return savepcx("GOOD.PCX", encode(l, 64, 32, [](int x, int) { return static_cast<uint32_t>(x / 4 % 16); }));
}
// Long enough for a header, but another kind of picture.
std::string notpcxfile() {
  std::vector<uint8_t> bytes(200, 0);
  std::copy_n("GIF89a", 6, bytes.begin());
  return savepcx("NOTPCX.PCX", bytes);
}
// x * y changes from one pixel to the next in every row but the first, so run-length coding
// shortens only that row and the data takes at least 1987 bytes. Half the file is therefore more
// than the 769 bytes of the palette block: the cut removes the palette and part of the picture
// data, but leaves the header whole.
std::string cutfile() {
  std::vector<uint8_t> bytes = encode(Layout(), 64, 32, [](int x, int y) { return static_cast<uint32_t>(x * y); });
  bytes.resize(bytes.size() / 2);
  return savepcx("CUT.PCX", bytes);
}
std::string missingfile() { return (scratch() / "MISSING.PCX").string(); }
// The first bytes of a good file: too short for the 128-byte header, or the
// header alone without any picture data.
std::string firstbytes(const char* name, size_t n) {
  // n must be below the encoded size, since resize would otherwise pad the file with zeros and cut
  // nothing.
  std::vector<uint8_t> bytes = encode(Layout(), 64, 32, [](int x, int) { return static_cast<uint32_t>(x % 2); });
  bytes.resize(n);
  return savepcx(name, bytes);
}
std::string fourbytes() { return firstbytes("FOUR.PCX", 4); }
std::string shortheader() { return firstbytes("SHORT.PCX", 127); }
std::string headeronly() { return firstbytes("HEADER.PCX", 128); }
// The name as the message line shows it: in upper case, as DOS names are.
std::string dosname(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

class ShowPcx : public Kit {
 protected:
  // The display letter always goes to videosetup, but mousesetup gets it only when a mouse is
  // wanted and "K" otherwise. The adapter must be set before videosetup runs. A failed ASSERT here
  // returns from start() alone, and the calling test carries on.
  void start(const char* letter, const char* adapter = "vga", bool mouse = false) {
    pc::setadapter(adapter);
    char prog[] = "tilven";
    char arg[8];
    std::strncpy(arg, letter, sizeof arg - 1);
    // strncpy adds no terminator when the letter fills the space it is given, so the last byte is
    // set by hand.
    arg[sizeof arg - 1] = 0;
    char* argv[] = {prog, mouse ? arg : const_cast<char*>("K"), nullptr};
    char* videoargv[] = {prog, arg, nullptr};
    videosetup(2, videoargv);
    mousesetup(2, argv);
    ASSERT_EQ(gamestate.mouseinuse, mouse ? 1 : 0);
    gamestate.picturesource = 0;
    transcript = (scratch() / "transcript.txt").string();
    ASSERT_TRUE(pc::opentranscript(transcript));
  }
  std::vector<std::string> finish() {
    // The transcript is closed before it is read back, so that the file is complete.
    pc::transcriptclose();
    return support::texts(support::readfile(transcript));
  }
  std::string transcript;
};

struct MessageCase {
  const char* name;
  const char* letter;
  const char* adapter;
  // A function rather than a path, so that the file is made inside the test, after start() has
  // run.
  std::string (*file)();
  int forcedisplay;  // -1: as video start-up set it
  bool showsname;    // the file name reaches the message line
  const char* error; // nullptr: shown
};

// The showsname column tells how far loading got. Rows with false fail before the name is put out
// and must leave the screen as it was; rows with true get past that point, even if drawing then
// fails.
const std::vector<MessageCase> messagecases = {
    {"shown", "V", "vga", goodfile, -1, true, nullptr},
    {"shown on CGA", "C", "cga", goodfile, -1, true, nullptr},
    {"shown on Hercules", "H", "herc", goodfile, -1, true, nullptr},
    {"MCGA 640x200 has no PCX", "M", "mcga", goodfile, -1, false, "CANNOT READ PCX FILE"},
    {"display type the kit lacks", "V", "vga", goodfile, 7, false, "Set Display Error"},
    {"file missing", "V", "vga", missingfile, -1, false, "Get Palette Error"},
    {"not a PCX file", "E", "ega", notpcxfile, -1, true, "Display Error"},
    {"cut off", "V", "vga", cutfile, -1, true, "Display Error"},
    {"4 bytes: no header to read the palette from", "V", "vga", fourbytes, -1, false, "Get Palette Error"},
    {"127 bytes: no whole header", "C", "cga", shortheader, -1, false, "Get Palette Error"},
    {"the header alone", "V", "vga", headeronly, -1, true, "Display Error"},
    {"cut off on CGA", "C", "cga", cutfile, -1, true, "Display Error"},
    {"display type of another mode", "V", "vga", goodfile, 3, true, "Display Error"},
    {"Hercules reads no palette", "H", "herc", missingfile, -1, true, "Display Error"},
    {"EGA mono reads no palette", "N", "egamono", notpcxfile, -1, true, "Display Error"},
};

TEST_F(ShowPcx, EveryOutcomeWithItsMessage) {
  for (const MessageCase& mc : messagecases) {
    SCOPED_TRACE(mc.name);
    start(mc.letter, mc.adapter);
    // This has to follow start(), because video start-up sets the display type itself.
    if (mc.forcedisplay >= 0) screeninfo.pcxdisplay = static_cast<int16_t>(mc.forcedisplay);
    std::string file = mc.file();
    putpixel(300, 150, 1);  // off the picture: shows whether the screen was cleared
    // A failure must use up this key, while a picture that shows must leave it unread.
    // testscriptdone() tells the two apart below.
    pc::testscript("key a");
    // 7 is neither result, so a load that never sets pictureok fails the check in both kinds of
    // case.
    gamestate.pictureok = 7;
    double before = pc::now();
    loadpicture(file.c_str());
    double after = pc::now();
    std::vector<std::string> want;
    if (mc.showsname) want.push_back(dosname(file));
    if (mc.error) want.push_back(std::string(mc.error) + ":PRESS ANY KEY");
    EXPECT_EQ(finish(), want);
    EXPECT_EQ(gamestate.pictureok, mc.error ? 0 : 1);
    if (mc.error) {
      EXPECT_TRUE(pc::testscriptdone()) << "the message waited for the key";
      EXPECT_GE(after - before, 500.0) << "and paused afterwards";
    } else {
      EXPECT_FALSE(pc::testscriptdone()) << "no wait when the picture shows";
      EXPECT_LT(after - before, 500.0);
      EXPECT_EQ(getpixel(300, 150), 0u);
    }
    if (!mc.showsname) {
      EXPECT_EQ(getpixel(300, 150), 1u) << "screen left as it was";
    }
    // The fixture is torn down once per test, not once per case, so each pass closes its graphics
    // and resets the backend before the next start() picks another adapter.
    closegraph();
    pc::useendlessheadless();
  }
}

// With the mouse in use the message asks for a button instead of a key, and a click has to end the
// wait. A missing file fails before the name is shown, so the message is the only text.
TEST_F(ShowPcx, WaitsForAButtonWhenTheMouseIsInUse) {
  start("V", "vga", true);
  pc::testscript("wait 50\nclick left 100 100");
  std::string file = missingfile();
  loadpicture(file.c_str());
  EXPECT_EQ(finish(), std::vector<std::string>{"Get Palette Error:PRESS ANY BUTTON"});
  EXPECT_TRUE(pc::testscriptdone());
  EXPECT_EQ(gamestate.pictureok, 0);
}

TEST_F(ShowPcx, LoadsTheFilesPalette) {
  start("V");
  Layout l;
  l.bits = 4, l.planes = 1;
  // Entry i takes colour 15 - i, so entry 0 is white and entry 15 black. No entry keeps its
  // default colour, and a palette that was not loaded would fail at each index.
  for (int i = 0; i < 16; ++i) l.palette.push_back(egadefault()[15 - i]);
  std::string file = savepcx("REVERSE.PCX", encode(l, 16, 1, [](int x, int) { return static_cast<uint32_t>(x); }));
  EXPECT_EQ(showpcx(file.c_str()), 1);
  for (int i = 0; i < 16; ++i) {
    // The loaded palette is checked in two places: the colours the screen now uses, and the EGA
    // values in pcxpalette turned back into RGB.
    EXPECT_EQ(pc::colourrgb(i), l.palette[i]) << i;
    EXPECT_EQ(pcx::egacolour(pcxpalette[i]), l.palette[i]) << i;
  }
}

TEST_F(ShowPcx, GrfPicturesLeavePictureokAlone) {
  // GRF files are read by their plain name from the current folder.
  std::filesystem::path images(TILVEN_IMAGES_DIR);
  if (!std::filesystem::exists(images / "TILVEN.GRF")) GTEST_SKIP() << "no TILVEN.GRF";
  std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(images);
  start("V");
  gamestate.picturesource = 1;
  // A PCX picture that shows sets pictureok to 1, so starting from 0 reveals whether the GRF path
  // touches it.
  gamestate.pictureok = 0;
  loadpicture("TILVEN.GRF");
  // The old folder is restored before the ASSERT below, which could leave the test early.
  std::filesystem::current_path(here);
  EXPECT_EQ(gamestate.pictureok, 0);
  std::vector<std::string> shown = finish();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "TILVEN.GRF") << "drawgrf shows the file name";
}

}  // namespace

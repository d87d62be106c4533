// The title screen in every colour class and width, the title tune and what
// cuts it short, the exit screen on a terminal and elsewhere, and the check
// of the title texts.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "menufixture.h"
#include "support/palette.h"
#include "sound/tunes.h"
#include "ui/message.h"
#include "ui/screens.h"

using namespace menutest;

namespace {

class TitleTest : public MenuTest {
 protected:
  double runtitle() {
    const double start = pc::now();
    titlescreen();
    return pc::now() - start;
  }
  // Transcript lines of one kind.
  std::vector<std::string> lines(const std::string& kind) const {
    std::vector<std::string> out;
    for (const support::event& e : support::events(record->text()))
      if (e.text.compare(0, kind.size(), kind) == 0) out.push_back(e.text);
    return out;
  }
};

struct TitleCase {
  const char* name;
  const char* letter;
  int size, offset;
  bool shadow;
  int shadowcolour, titlecolour;  // colour numbers on the screen
};

class TitleLook : public TitleTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleLook, TitleShadowFanAndShimmer) {
  const TitleCase& c = GetParam();
  startpc(c.letter, false);
  key(space);  // ends the tune at once
  runtitle();

  const int midx = screeninfo.midx, midy = screeninfo.midy;
  std::vector<std::string> expected;
  auto textline = [](int x, int y, int size) {
    return "text " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(size) +
           " \" PC    TILVEN   2.1\"";
  };
  if (c.shadow) expected.push_back(textline(midx + c.offset, midy + c.offset, c.size));
  expected.push_back(textline(midx, midy, c.size));
  EXPECT_EQ(textlines(), expected);

  // The shimmer leaves line i of the fan (0..16) in the colour of the
  // (154 + i)th line drawn, counting colours round from 1.
  const int step = screeninfo.maxx / 16;
  const int bottom = screeninfo.maxy - 11;
  int fanlines = 0;
  for (int x = 0; x < screeninfo.maxx; x += step, ++fanlines)
    EXPECT_EQ(pixel(x, bottom), (154 + fanlines) % screeninfo.numcolours) << "line " << fanlines;
  EXPECT_EQ(fanlines, 17);

  // Title and shadow colours, where only they can be: the top row of the
  // first character cell holds nothing of a blank, so look for any pixel of
  // each colour inside the title's box.
  const int half = 19 * 8 * c.size / 2;
  bool titleseen = false, shadowseen = false;
  for (int y = midy; y < midy + 8 * c.size; ++y)  // above the fan's apex
    for (int x = midx - half; x < midx + half + c.offset; ++x) {
      titleseen |= pixel(x, y) == c.titlecolour;
      shadowseen |= pixel(x, y) == c.shadowcolour;
    }
  EXPECT_TRUE(titleseen);
  EXPECT_EQ(shadowseen, c.shadow || c.shadowcolour == c.titlecolour);

  // What the title leaves for the rest of the game.
  EXPECT_EQ(getcolor(), static_cast<int>(screeninfo.maxcolour));
  EXPECT_EQ(textheight("H"), 8);
  EXPECT_EQ(textwidth("H"), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TitleLook,
    ::testing::Values(TitleCase{"Vga", "", 4, 3, true, 14, 9},
                      TitleCase{"Ega64", "L", 4, 3, true, 14, 9},
                      TitleCase{"CgaFourColours", "C", 2, 1, true, 2, 1},
                      TitleCase{"CgaTwoColours", "G", 4, 3, false, 1, 1},
                      TitleCase{"Hercules", "H", 4, 3, false, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleTest, SixteenColoursGetTheStandardPalette) {
  startpc("", false);
  for (int i = 0; i < 16; ++i) setpalette(i, 0);
  key(space);
  runtitle();
  EXPECT_TRUE(std::equal(support::egadefault, support::egadefault + 16, pc::screen().palette));
}

// The whole tune, then the same cut short in different ways.
TEST_F(TitleTest, KeysAndButtonsCutTheTuneMovementDoesNot) {
  startpc("", true);
  ASSERT_EQ(gamestate.mouseinuse, 1);
  const double whole = runtitle();
  const size_t notes = lines("speaker on").size();
  ASSERT_GT(notes, 100u);
  EXPECT_GT(whole, 10000.0);

  // A key waiting as the tune begins: string 0 sounds nothing, so not a
  // note is heard; the key is gone and half a second follows.
  startpc("", true);
  key('a');
  EXPECT_NEAR(runtitle(), 500.0, 10.0);  // and a millisecond for each look at the keyboard
  EXPECT_TRUE(lines("speaker on").empty());
  EXPECT_FALSE(pc::keywaiting());

  // A button pressed before the tune (during the shimmer, say) is forgotten.
  startpc("", true);
  mousestate.events = 4;
  EXPECT_NEAR(runtitle(), whole, 10.0);

  // Moving the mouse does not count; a button does, at the end of its string.
  startpc("", true);
  mouse(10, 10);
  mouse(20, 20);
  mouse(30, 30);
  mouse(30, 30, 1);
  double cut = runtitle();
  EXPECT_GT(cut, 500.0);
  EXPECT_LT(cut, whole);
  EXPECT_TRUE(be->steps.empty());
  EXPECT_FALSE(pc::mousedrv_visible());
  EXPECT_LT(lines("speaker on").size(), notes);

  // Without the mouse in use a button means nothing.
  startpc("", true);
  gamestate.mouseinuse = 0;
  be->steps.push_back({[] { pc::mousedrv_update(50, 50, 1); }, false, false});
  EXPECT_NEAR(runtitle(), whole, 200.0);  // one look less for each string: no mouse polled
}

TEST(TitleTexts, Intact) {
  EXPECT_TRUE(titletextsintact());
  EXPECT_STREQ(titleline, " PC    TILVEN   2.1");
}

// Runs exitscreen with standard output on fd and returns what came out.
std::string exitscreenon(int fd, int readfd) {
  std::fflush(stdout);
  int saved = dup(1);
  dup2(fd, 1);
  exitscreen();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(fd);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(readfd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(readfd);
  return out;
}

TEST(ExitScreen, ClearsATerminalAndLeavesAPipeAlone) {
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  EXPECT_EQ(exitscreenon(pipefd[1], pipefd[0]), "");

  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  fcntl(master, F_SETFL, O_NONBLOCK);
  EXPECT_EQ(exitscreenon(slave, master), "\x1b[0m\x1b[2J\x1b[H");
}

}  // namespace

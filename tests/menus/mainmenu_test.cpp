// The main menu's commands and what each leaves in the game record, the
// grid and the menus' remembered rows.
#include <algorithm>
#include <filesystem>

#include "../pcx/pcxwrite.h"
#include "game/board.h"
#include "menufixture.h"
#include "support/levels.h"
#include "support/palette.h"
#include "pictures/loadpicture.h"
#include "pictures/picker.h"
#include "platform/pcxkit.h"
#include "platform/printer.h"
#include "ui/mainmenu.h"
#include "devices/printdump.h"

using namespace menutest;
namespace fs = std::filesystem;

namespace {

class MainMenuTest : public MenuTest {
 protected:
  void start(bool mouse, const char* letter = "") {
    startpc(letter, mouse);
    gamestate.quit = 0;
    gamestate.puzzleover = 0;
    gamestate.soundon = 1;
    gamestate.level = 1;
    gamestate.picturesource = 1;
    gamestate.picturename = "TILVEN.GRF";
    setgrid(1);
    mainselection = 0;
    levelselection = 1;
    soundselection = 0;
    printselection = 0;
    helpquitselection = 0;
    pickerselection = 1;
  }
  void downs(int n) {
    for (int i = 0; i < n; ++i) key(menutest::down);
  }
};

struct Command {
  const char* name;
  std::vector<uint16_t> keys;
  uint8_t level, gridcols, puzzleover, soundon, quit;
  int8_t mainselection;
};

class MainMenuCommands : public MainMenuTest, public ::testing::WithParamInterface<Command> {};

// Rows of the main menu: 0 START, 3 LEVEL, 4 HELP, 5 SOUND, 8 QUIT.
TEST_P(MainMenuCommands, LeaveTheRecordAsTheCommandSays) {
  const Command& c = GetParam();
  start(false);
  for (uint16_t k : c.keys) key(k);
  mainmenu();
  EXPECT_TRUE(be->steps.empty()) << "the menu returned before its keys were used";
  EXPECT_EQ(gamestate.level, c.level);
  setgrid(gamestate.level);  // as the puzzle that follows does
  EXPECT_EQ(gridcols, c.gridcols);
  EXPECT_EQ(gridrows, c.gridcols);
  EXPECT_EQ(squarewidth, 639 / c.gridcols);
  EXPECT_EQ(squareheight, (349 - 11) / c.gridcols - 1);
  EXPECT_EQ(gamestate.puzzleover, c.puzzleover);
  EXPECT_EQ(gamestate.soundon, c.soundon);
  EXPECT_EQ(gamestate.quit, c.quit);
  EXPECT_EQ(mainselection, c.mainselection);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MainMenuCommands,
    ::testing::Values(
        Command{"Start", {enter}, 1, 4, 0, 1, 0, 0},
        Command{"EscClosesTheMenu", {esc}, 1, 4, 0, 1, 0, 0},
        Command{"LevelExpertThenStart", {down, down, down, enter, down, down, enter, enter}, 3, 8, 1, 1, 0, 0},
        Command{"LevelKidsThenEsc", {down, down, down, enter, up, enter, esc}, 0, 3, 1, 1, 0, 0},
        Command{"LevelMaster", {down, down, down, enter, up, up, enter, enter}, 4, 9, 1, 1, 0, 0},
        Command{"LevelMediumWithSpace", {down, down, down, enter, down, space, space}, 2, 6, 1, 1, 0, 0},
        Command{"SameLevelStillEndsThePuzzle", {down, down, down, enter, enter, enter}, 1, 4, 1, 1, 0, 0},
        Command{"LevelCancelChangesNothing", {down, down, down, enter, down, esc, esc}, 1, 4, 0, 1, 0, 3},
        Command{"NoSound", {down, down, down, down, down, enter, down, enter, esc}, 1, 4, 0, 0, 0, 5},
        Command{"SoundCancelChangesNothing", {down, down, down, down, down, enter, down, esc, esc}, 1, 4, 0, 1, 0, 5},
        Command{"HelpChangesNothing", {down, down, down, down, enter, down, enter, esc}, 1, 4, 0, 1, 0, 4},
        Command{"QuitExits", {up, enter, enter}, 1, 4, 1, 1, 1, 8},
        Command{"QuitContinueClosesTheMenu", {up, enter, up, enter}, 1, 4, 0, 1, 0, 8},
        Command{"QuitCancelReturnsToTheMenu", {up, enter, esc, up, up, up, up, up, up, up, up, enter}, 1, 4, 0, 1, 0, 0},
        Command{"PrintCancelledDoesNothing", {up, up, enter, up, enter, esc}, 1, 4, 0, 1, 0, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// A level added to the table is a row of the menu, as wide as the others,
// and chosen like them.
TEST_F(MainMenuTest, LevelMenuIsBuiltFromTheLevelTable) {
  support::extralevel grand;
  start(false);
  std::vector<int> bars;
  downs(3);
  key(enter);
  inmenu(6, 10, [&] { bars.push_back(barrow(6, 10)); });
  keys({down, down, down, down, enter, enter});  // GRAND, START
  mainmenu();
  EXPECT_EQ(bars, (std::vector<int>{1}));
  EXPECT_EQ(gamestate.level, 5);
  std::vector<std::string> shown = texts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "  GRAND   "), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "  KID'S   "), shown.end());
  setgrid(gamestate.level);
  EXPECT_EQ(gridcols, 10);
  EXPECT_EQ(squarewidth, 639 / 10);
}

TEST_F(MainMenuTest, LevelMenuOpensOnNoviceThenOnTheLevelLastChosen) {
  start(false);
  std::vector<int> bars;
  downs(3);
  key(enter);
  then([&] { bars.push_back(barrow(levels.count, 10)); });
  keys({down, down, enter});  // EXPERT
  keys({down, down, down, enter});
  then([&] { bars.push_back(barrow(levels.count, 10)); });
  keys({esc, esc});
  mainmenu();
  EXPECT_EQ(bars, (std::vector<int>{1, 3}));
  EXPECT_EQ(gamestate.level, 3);
}

TEST_F(MainMenuTest, SoundMenuReopensOnTheRowLastChosen) {
  start(false);
  std::vector<int> bars;
  downs(5);
  keys({enter, down, enter});  // NO SOUND
  keys({enter});               // the main menu is still on SOUND
  then([&] { bars.push_back(barrow(2, 11)); });
  keys({up, enter, esc});      // SOUND again
  mainmenu();
  EXPECT_EQ(bars, (std::vector<int>{1}));
  EXPECT_EQ(gamestate.soundon, 1);
}

// The help page opens on its first row, also straight after a cancelled
// quit question; the quit question always on EXIT.
TEST_F(MainMenuTest, HelpOpensOnItsFirstRowAndQuitOnExit) {
  start(false);
  std::vector<int> bars;
  auto quitbar = [&] { then([&] { bars.push_back(barrow(2, 26)); }); };
  auto helpbar = [&] { then([&] { bars.push_back(barrow(5, 22)); }); };
  key(up);
  key(enter);
  quitbar();
  keys({up, esc});  // moved to Continue, then cancelled
  keys({up, up, up, up, enter});  // QUIT -> HELP
  helpbar();
  keys({down, down, enter});
  keys({down, down, down, down, enter});  // HELP -> QUIT
  quitbar();
  keys({esc, esc});
  mainmenu();
  EXPECT_EQ(bars, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(gamestate.quit, 0);
  std::vector<std::string> t = texts();
  EXPECT_NE(std::find(t.begin(), t.end(), " Use ARROWS to move   "), t.end());
  EXPECT_EQ(std::find(t.begin(), t.end(), " LEFT button to select   "), t.end());
}

TEST_F(MainMenuTest, MouseCommandWithoutADriverKeepsTheKeyboard) {
  start(false);
  ASSERT_EQ(mouseinfo.present, 0);
  downs(6);
  std::vector<int> bars;
  key(enter);
  then([&] { bars.push_back(barrow(2, 12)); });
  keys({down, enter, esc});
  mainmenu();
  EXPECT_EQ(gamestate.mouseinuse, 0);
  EXPECT_EQ(bars, std::vector<int>{0});
}

TEST_F(MainMenuTest, SwitchingToTheMouseWorksTheNextMenuByMouse) {
  start(true);
  gamestate.mouseinuse = 0;  // the player had switched to the keyboard
  downs(6);
  keys({enter, down, enter});
  // The main menu again, now by mouse: HELP (row 4) shows the mouse page.
  mouse(300, 122 + 10 * 4 + 2, 1);
  mouse(300, 122 + 10 * 4 + 2, 0);
  then([] {});
  mouse(300, 200, 2);  // any choice closes the help page
  mouse(300, 200, 0);
  mouse(300, 130, 2);  // right button: the main menu closes
  mouse(300, 130, 0);
  mainmenu();
  EXPECT_TRUE(be->steps.empty());
  EXPECT_EQ(gamestate.mouseinuse, 1);
  std::vector<std::string> t = texts();
  EXPECT_NE(std::find(t.begin(), t.end(), " LEFT button to select   "), t.end());
}

TEST_F(MainMenuTest, KeyboardChosenWhileTheMouseIsInUse) {
  start(true);
  ASSERT_EQ(gamestate.mouseinuse, 1);
  std::vector<int> bars;
  mouse(300, 122 + 10 * 6 + 2, 1);  // MOUSE
  mouse(300, 122 + 10 * 6 + 2, 0);
  inmenu(2, 12, [&] { bars.push_back(barrow(2, 12)); });  // opens on MOUSE, the input in use
  // Input menu: 2 rows, w 12: top 174 - 10 - 13 = 151, rows at 157 and 167.
  mouse(300, 158, 1);
  mouse(300, 158, 0);
  keyintomenu(esc, 9, 10);  // the keyboard works the main menu now
  mainmenu();
  EXPECT_EQ(gamestate.mouseinuse, 0);
  EXPECT_EQ(bars, std::vector<int>{1});
}

using support::readfile;

class MainMenuFolder : public MainMenuTest {
 protected:
  std::unique_ptr<support::workfolder> folder;
  void SetUp() override {
    folder = std::make_unique<support::workfolder>("mainmenu");
    folder->addpicture("TILVEN.GRF");
  }
  void TearDown() override {
    folder.reset();
    MainMenuTest::TearDown();
  }
};

TEST_F(MainMenuFolder, ImagesChoosesAFileAndSendsTheMenuBackToStart) {
  start(false);
  mainselection = 3;
  keys({up, up, enter});  // IMAGES
  keys({enter});          // TILVEN in the picker
  keys({enter});          // START, where the menu is now
  mainmenu();
  EXPECT_EQ(gamestate.pictureok, 1);
  EXPECT_EQ(gamestate.puzzleover, 1);
  EXPECT_EQ(gamestate.picturesource, 1);
  EXPECT_EQ(mainselection, 0);
}

// The picture in force stays whole, its source with its name: with no PCX
// file there is none to switch to.
TEST_F(MainMenuFolder, PcxWithoutFilesKeepsTheMenuRowAndThePicture) {
  start(false);
  keys({down, down, enter});  // PCX
  keys({'x'});                // "NO PCX FILE FOUND"
  keys({esc});
  mainmenu();
  EXPECT_EQ(gamestate.picturesource, 1);
  EXPECT_EQ(gamestate.picturename, "TILVEN.GRF");
  EXPECT_EQ(gamestate.pictureok, 0);
  EXPECT_EQ(mainselection, 2);
  std::vector<std::string> t = texts();
  EXPECT_NE(std::find(t.begin(), t.end(), "NO PCX FILE FOUND:PRESS ANY KEY"), t.end());
}

TEST_F(MainMenuFolder, PrintWithoutAPictureFileDoesNothing) {
  start(false);
  fs::create_directory("PICS.GRF");
  const std::string lpt = (*folder / "lpt1.out").string();
  pc::setprintertarget(0, lpt);
  for (const char* name : {"GONE.GRF", "PICS.GRF"}) {
    gamestate.picturename = name;
    drawbackground();
    const std::vector<uint8_t> board = page();
    printselection = 0;
    mainselection = 7;
    keys({enter, enter, esc});  // PRINT, LPT1, close
    mainmenu();
    EXPECT_EQ(page(), board) << name;
    EXPECT_FALSE(fs::exists(lpt)) << name;
  }
}

// On the CGA screen the picture chooses its own palette (the GRF file selects
// one with a mode change); the board's palette and background come back.
TEST_F(MainMenuFolder, PrintOnCgaPutsThePaletteBack) {
  start(false, "C");
  pc::setprintertarget(0, (*folder / "lpt1.out").string());
  const int palette = pc::screen().cgapalette == 1 ? 2 : 1;
  pc::setcgapalette(palette);
  setpalette(0, 5);
  drawbackground();
  const std::vector<uint8_t> board = page();
  keys({up, up, enter});  // PRINT
  keys({enter});          // LPT1
  keyintomenu(esc, 9, 10);
  mainmenu();
  EXPECT_TRUE(fs::exists(*folder / "lpt1.out"));
  EXPECT_EQ(page(), board);
  EXPECT_EQ(pc::screen().cgapalette, palette);
  EXPECT_EQ(pc::screen().cgabackground, 5);
}

// PRINT draws the whole picture to print it; the board the player was
// working on comes back afterwards, palette and all.
struct PrintCase {
  const char* name;
  int port;
  bool pcx;
};

class MainMenuPrint : public MainMenuFolder, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(MainMenuPrint, PrintsThePictureAndPutsTheBoardBack) {
  const PrintCase& c = GetParam();
  start(false);
  pcx_setbuffer(pcxbuffer, sizeof pcxbuffer);
  std::string lpt[2] = {(*folder / "lpt1.out").string(), (*folder / "lpt2.out").string()};
  pc::setprintertarget(0, lpt[0]);
  pc::setprintertarget(1, lpt[1]);
  if (c.pcx) {
    pcxtest::Layout layout;
    layout.bits = 1;
    layout.planes = 4;
    layout.palette.assign(pcxtest::egadefault().rbegin(), pcxtest::egadefault().rend());
    ASSERT_TRUE(pcxtest::writefile("PIC.PCX", pcxtest::encode(layout, 64, 40, [](int x, int y) {
      return static_cast<uint32_t>((x / 8 + y / 8) % 16);
    })));
    gamestate.picturesource = 0;
    gamestate.picturename = "PIC.PCX";
  }
  const uint8_t* const palette = support::egadefault;
  // What the printer gets for the picture on its own (the file name on the
  // message line is drawn in the colours in force).
  setcolor(4);
  setfillstyle(SOLID_FILL, 15);
  loadpicture(gamestate.picturename.c_str());
  printscreen(0, 0, screeninfo.maxx, screeninfo.maxy, static_cast<uint16_t>(c.port));
  const std::string reference = readfile(lpt[c.port]);
  ASSERT_GT(reference.size(), 1000u);

  for (int i = 0; i < 16; ++i) setpalette(i, palette[i]);
  drawbackground();  // stands for the scrambled board
  setcolor(4);
  setfillstyle(SOLID_FILL, 15);
  const std::vector<uint8_t> board = page();
  keys({up, up, enter});  // PRINT
  downs(c.port);
  keys({enter});
  keyintomenu(esc, 9, 10);
  mainmenu();
  EXPECT_TRUE(readfile(lpt[c.port]) == reference + reference) << "the whole picture is printed, not the board";
  EXPECT_FALSE(fs::exists(lpt[1 - c.port]));
  EXPECT_EQ(page(), board);
  EXPECT_TRUE(std::equal(palette, palette + 16, pc::screen().palette));
  EXPECT_EQ(getcolor(), 4);
  fillsettingstype fill;
  getfillsettings(&fill);
  EXPECT_EQ(fill.color, 15);
  EXPECT_EQ(gamestate.puzzleover, 0);
}

INSTANTIATE_TEST_SUITE_P(Ports, MainMenuPrint,
                         ::testing::Values(PrintCase{"GrfOnLpt1", 0, false},
                                           PrintCase{"GrfOnLpt2", 1, false},
                                           PrintCase{"PcxOnLpt1", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The menus in the running game, headless through scripts: what LEVEL, QUIT,
// HELP, MOUSE and SOUND do to the game around them, and the picker's files.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/planner.h"
#include "support/run.h"
#include "pictures/grfrules.h"

namespace fs = std::filesystem;

namespace {

// Title skipped by a key, TILVEN in the picker.
const char* const keyopening = "key space\nwait 100\nkey enter\nwait 100\n";
// START, then a key at the start prompt: the puzzle is on.
const char* const keystart = "key enter\nwait 100\nkey space\nwait 100\n";

// A GRF file is bound to its name: a copy under another name gets the check
// bytes of the new name, in the header and in the data stream.
void copygrf(const fs::path& from, const fs::path& to) {
  std::string bytes = support::readfile(from);
  ASSERT_GT(bytes.size(), 400u);
  const uint8_t check1 = static_cast<uint8_t>(bytes[54]);
  uint8_t checks[3];
  grfrules::namechecks(to.filename().c_str(), check1, checks);
  const int values[4] = {check1, checks[0], checks[1], checks[2]};
  const int positions[4] = {check1, grfrules::checkposition2, grfrules::checkposition3,
                            grfrules::checkposition4};
  for (int i = 0; i < 3; ++i) bytes[56 + 2 * i] = static_cast<char>(checks[i]);
  size_t offset = 64;
  for (int position = 0; position < grfrules::checkpositionlimit; ++position) {
    for (int i = 0; i < 4; ++i)
      if (positions[i] == position) bytes[offset++] = static_cast<char>(values[i]);
    ++offset;
  }
  support::writefile(to, bytes);
}

class MenusInGame : public ::testing::Test {
 protected:
  support::scratch dir;
  std::string transcript;
  std::vector<std::string> texts;

  void SetUp() override { dir.addpicture("TILVEN.GRF"); }

  support::game run(const std::string& script, std::vector<std::string> extra = {}) {
    extra.insert(extra.begin(), {"--seed", "5"});
    support::game g = support::play(dir, script, extra);
    transcript = g.transcript;
    texts = g.texts;
    return g;
  }
  // Where text first shows at or after from; texts.size() when it does not.
  size_t find(const std::string& text, size_t from = 0) const {
    auto it = std::find(texts.begin() + static_cast<long>(std::min(from, texts.size())), texts.end(), text);
    return static_cast<size_t>(it - texts.begin());
  }
  bool shown(const std::string& text) const { return find(text) < texts.size(); }
  size_t count(const std::string& text) const {
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
  }
};

TEST_F(MenusInGame, LevelDuringPlayStartsTheNextPuzzleOnTheNewGridWithoutThePicker) {
  std::string script = keyopening;
  script += keystart;
  script += "key esc\n";                                      // the main menu during play
  script += "key down\nkey down\nkey down\nkey enter\n";      // LEVEL
  script += "key down\nkey down\nkey enter\n";                // EXPERT
  script += "key enter\nwait 100\n";                          // START, on its row again
  script += "key esc\nwait 100\n";                            // cancel the new start prompt
  support::game r = run(script, {"--no-mouse"});
  EXPECT_EQ(r.status, 0);

  size_t expert = find("  EXPERT  ");
  ASSERT_LT(expert, texts.size());
  size_t prompt = find("PRESS ANY KEY TO START, ESC TO CANCEL", expert);
  ASSERT_LT(prompt, texts.size()) << transcript;
  size_t picker = find("* IMAGES ", expert);
  EXPECT_LT(prompt, picker) << "no picker between the level and the new puzzle";
  EXPECT_EQ(count("PRESS ANY KEY TO START, ESC TO CANCEL"), 2u);
  // The status line after the cancel shows the new level; the cancel then
  // goes back to the title line and the picker.
  size_t status = prompt;
  while (status < texts.size() && texts[status].find("SCORE =") == std::string::npos) ++status;
  ASSERT_LT(status, texts.size());
  EXPECT_NE(texts[status].find("LEVEL = 4"), std::string::npos) << texts[status];
  EXPECT_LT(status, picker);
  EXPECT_LT(picker, texts.size());
}

TEST_F(MenusInGame, QuitDuringPlayEndsTheGameQuietly) {
  std::string script = keyopening;
  script += keystart;
  script += "key esc\nkey up\nkey enter\n";  // QUIT
  script += "key enter\n";                    // EXIT TO DOS, highlighted first
  script += "wait 1000\nkey enter\n";        // never read: the game is gone
  support::game r = run(script, {"--no-mouse"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "") << "the exit screen writes nothing to a pipe";
  EXPECT_TRUE(shown(" ------  EXIT TO DOS -----"));
  EXPECT_EQ(transcript.find("end of script"), std::string::npos);
  ASSERT_GE(transcript.size(), 7u);
  EXPECT_EQ(transcript.substr(transcript.size() - 7), "exit 0\n");
}

TEST_F(MenusInGame, QuitAnsweredContinueGoesBackToThePuzzle) {
  std::string script = keyopening;
  script += keystart;
  script += "key esc\nkey up\nkey enter\nkey up\nkey enter\nwait 100\n";
  support::game r = run(script, {"--no-mouse"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(transcript.find("end of script"), std::string::npos);
  EXPECT_EQ(count("PRESS ANY KEY TO START, ESC TO CANCEL"), 1u);
  EXPECT_EQ(count("* IMAGES "), 1u);
}

TEST_F(MenusInGame, HelpPageFollowsTheInputInUse) {
  const std::vector<std::string> keyboardpage = {" Use ARROWS to move   ", " SPACEBAR to select   ",
                                                  " ESC to skip selection", " or to CALL the MENU  ",
                                                  " V to view the puzzle "};
  std::string script = keyopening;
  script += "key up\nkey up\nkey up\nkey up\nkey up\nkey enter\n";  // HELP
  script += "key enter\nkey esc\n";
  EXPECT_EQ(run(script, {"--no-mouse"}).status, 0);
  size_t first = find(keyboardpage[0]);
  ASSERT_LT(first + 5, texts.size() + 1);
  EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(first),
                                     texts.begin() + static_cast<long>(first) + 5),
            keyboardpage);
  EXPECT_FALSE(shown(" LEFT button to select   "));

  // With the mouse: the title ended by a button, TILVEN chosen in the
  // picker, HELP from the main menu, and the right button twice.
  script = "press left 100 100\nwait 50\nrelease left\nwait 1000\n";
  script += "press left 300 170\nwait 50\nrelease left\nwait 200\n";
  script += "press left 300 165\nwait 50\nrelease left\nwait 200\n";
  script += "press right\nwait 50\nrelease right\nwait 200\n";
  script += "press right\nwait 50\nrelease right\nwait 200\n";
  EXPECT_EQ(run(script).status, 0);
  EXPECT_TRUE(shown(" LEFT button to select   ")) << transcript;
  EXPECT_TRUE(shown(" or MIDDLE button to View"));
  EXPECT_FALSE(shown(" Use ARROWS to move   "));
  // Closing the menu with the right button starts the puzzle.
  EXPECT_TRUE(shown("LEFT BUTTON TO START, RIGHT TO CANCEL"));
}

TEST_F(MenusInGame, MouseCommandNeedsADriver) {
  // MOUSE -> "  MOUSE", then HELP: without a driver the keyboard page shows.
  std::string script = keyopening;
  script += "key up\nkey up\nkey up\nkey enter\nkey down\nkey enter\n";
  script += "key up\nkey up\nkey enter\nkey enter\nkey esc\nkey esc\n";
  for (const char* args : {"--no-mouse", "K"}) {
    EXPECT_EQ(run(script, {args}).status, 0) << args;
    EXPECT_TRUE(shown("  KEYBOARD  ")) << args;
    EXPECT_TRUE(shown(" Use ARROWS to move   ")) << args;
  }
}

TEST_F(MenusInGame, PickerListsLowerCaseAndLongNamesAndOpensThem) {
  copygrf(dir / "TILVEN.GRF", dir / "photo.grf");
  copygrf(dir / "TILVEN.GRF", dir / "a_long_picture_name.Grf");
  // Picker rows: A_LONG~1, PHOTO, TILVEN. Row 2 is photo.grf.
  std::string script = "key space\nwait 100\nkey down\nkey enter\nwait 100\n";
  script += keystart;
  support::game r = run(script, {"--no-mouse"});
  EXPECT_EQ(r.status, 0);
  size_t heading = find("* IMAGES ");
  ASSERT_LT(heading + 3, texts.size());
  EXPECT_EQ(texts[heading + 1], "A_LONG~1");
  EXPECT_EQ(texts[heading + 2], "PHOTO");
  EXPECT_EQ(texts[heading + 3], "TILVEN");
  EXPECT_TRUE(shown("PHOTO.GRF")) << "the file name shows while the picture is drawn";

  script = "key space\nwait 100\nkey enter\nwait 100\n";  // row 1: the long name
  script += keystart;
  EXPECT_EQ(run(script, {"--no-mouse"}).status, 0);
  EXPECT_TRUE(shown("A_LONG~1.GRF"));
  EXPECT_TRUE(shown("PRESS ANY KEY TO START, ESC TO CANCEL"));
}

// Entries named like pictures that do not open as one (a folder, a link to
// the folder itself, a link round in a loop) are not listed, at the start
// nor during play, so choosing a row always gives a picture.
TEST_F(MenusInGame, OnlyPicturesAreListedAtTheStartAndDuringPlay) {
  fs::create_directory(dir / "PICS.GRF");
  fs::create_symlink(".", dir / "HERE.GRF");
  fs::create_symlink("LOOP.GRF", dir / "LOOP.GRF");
  std::string script = keyopening;  // TILVEN, the one row
  script += keystart;
  script += "key esc\nkey down\nkey enter\n";  // IMAGES
  script += "key enter\nwait 100\n";            // TILVEN again
  script += "key enter\nwait 100\n";            // START
  support::game r = run(script, {"--no-mouse"});
  EXPECT_EQ(r.status, 0) << transcript.substr(transcript.size() > 2000 ? transcript.size() - 2000 : 0);
  EXPECT_EQ(count("* IMAGES "), 2u);
  for (const char* row : {"PICS", "HERE", "LOOP"}) EXPECT_FALSE(shown(row)) << row;
  EXPECT_EQ(count("PRESS ANY KEY TO START, ESC TO CANCEL"), 2u) << "a puzzle after each choice";
}

TEST_F(MenusInGame, NoSoundSilencesAWholePuzzle) {
  for (bool sound : {false, true}) {
    const unsigned seed = 3;
    plan::board b = plan::scrambled(dir, seed, "V", 0);
    plan::player p(b, false);
    std::string opening = "key space\nwait 100\nkey enter\nwait 100\n";
    if (!sound) opening += "key up\nkey up\nkey up\nkey up\nkey enter\nkey down\nkey enter\n";  // NO SOUND
    // LEVEL, KID'S, START.
    opening += sound ? "key down\nkey down\nkey down\nkey enter\n" : "key up\nkey up\nkey enter\n";
    opening += "key up\nkey enter\nkey enter\nwait 100\nkey space\nwait 10\n";
    p.raw(opening);
    p.solve();
    ASSERT_TRUE(p.solved());
    support::game r = support::play(dir, p.lines() + "wait 50\n", {"--seed", std::to_string(seed), "--no-mouse"});
    transcript = r.transcript;
    EXPECT_EQ(r.status, 0);
    size_t banner = transcript.find("\"LEVEL 1, SCORE ");
    ASSERT_NE(banner, std::string::npos) << "solved, sound " << sound;
    size_t picker = transcript.find("\"* IMAGES \"");
    bool soundinplay = transcript.find("speaker on", picker) != std::string::npos;
    EXPECT_EQ(soundinplay, sound) << "chime and solved tune follow the SOUND menu";
    EXPECT_EQ(transcript.find("speaker on", banner) != std::string::npos, sound);
  }
}

}  // namespace

namespace {

// The picker left without a file keeps the picture in force whole, name and
// source: START then draws it again from its own kind of file, never the
// kept name as the other kind.
TEST_F(MenusInGame, LeavingThePickerKeepsThePictureAndItsKind) {
  fs::copy_file(fs::path(TILVEN_IMAGES_DIR) / "PARROT.PCX", dir / "PARROT.PCX");
  // Leave the second picker with Esc, or by choosing its heading.
  for (const char* leave : {"key esc\n", "key up\nkey enter\n"}) {
    SCOPED_TRACE(leave);
    // A PCX puzzle, cancelled at its prompt; then IMAGES, left, and START.
    std::string script = "key space\nwait 100\nkey esc\nwait 100\n";   // keep TILVEN.GRF
    script += "key down\nkey down\nkey enter\nkey enter\nwait 100\n";   // PCX: PARROT
    script += "key enter\nwait 300\nkey esc\nwait 1100\n";              // START, cancel
    script += "key esc\nwait 100\n";                                    // the picker again: keep it
    script += "key down\nkey enter\n" + std::string(leave) + "wait 100\n";  // IMAGES, left
    script += "key enter\nwait 300\nkey esc\nwait 1100\n";              // START, cancel
    support::game r = run(script, {"--no-mouse"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(shown("GRF INPUT FILE ERROR"));
    EXPECT_EQ(count("PARROT.PCX"), 2u) << "the PCX picture shown again";
    EXPECT_EQ(count("PRESS ANY KEY TO START, ESC TO CANCEL"), 2u);

    // A GRF puzzle, cancelled at its prompt; then PCX, left, and START.
    script = keyopening;
    script += "key enter\nwait 300\nkey esc\nwait 1100\n";              // START, cancel
    script += "key esc\nwait 100\n";                                    // the picker again: keep it
    script += "key down\nkey down\nkey enter\n" + std::string(leave) + "wait 100\n";  // PCX, left
    script += "key enter\nwait 300\nkey esc\nwait 1100\n";              // START, cancel
    r = run(script, {"--no-mouse"});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(shown("Get Palette Error:PRESS ANY KEY"));
    EXPECT_FALSE(shown("Display Error:PRESS ANY KEY"));
    EXPECT_EQ(count("TILVEN.GRF"), 2u) << "the GRF picture drawn again";
    EXPECT_EQ(count("PRESS ANY KEY TO START, ESC TO CANCEL"), 2u);
  }
}

// A quick click, press and release taken in one look at the mouse, chooses
// in every kind of menu: the picker, the main menu, a sub-menu, the help page.
TEST_F(MenusInGame, QuickClicksChooseInEveryMenu) {
  // Rows of the centred menus on the 640x350 screen: row i of n rows.
  auto row = [](int n, int i) { return std::to_string(plan::menurow(n, i)); };
  std::string script = "click left 319 250\nwait 1000\n";      // ends the title
  script += "click left 319 " + row(2, 1) + "\nwait 100\n";    // the picker: TILVEN
  script += "click left 319 " + row(mainrowcount, LEVEL) + "\nwait 100\n";
  script += "click left 319 " + row(levels.count, 0) + "\nwait 100\n";    // KID'S
  script += "click left 319 " + row(mainrowcount, HELP) + "\nwait 100\n";
  script += "click left 319 " + row(4, 2) + "\nwait 100\n";    // closes the help page
  script += "click left 319 " + row(mainrowcount, START) + "\nwait 300\n";
  script += "click right\nwait 1500\n";                        // cancel at the prompt
  support::game r = run(script);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(shown("  KID'S   ")) << "the level menu opened";
  EXPECT_TRUE(shown(" LEFT button to select   ")) << "the help page opened";
  size_t prompt = find("LEFT BUTTON TO START, RIGHT TO CANCEL");
  ASSERT_LT(prompt, texts.size()) << "START was chosen";
  size_t status = prompt;
  while (status < texts.size() && texts[status].find("SCORE =") == std::string::npos) ++status;
  ASSERT_LT(status, texts.size());
  EXPECT_NE(texts[status].find("LEVEL = 1"), std::string::npos) << "KID'S: " << texts[status];
}

// DOS names are upper case: a picture stored under a lower-case name plays.
TEST_F(MenusInGame, APictureStoredInLowerCasePlays) {
  fs::copy_file(fs::path(TILVEN_IMAGES_DIR) / "CAT.GRF", dir / "cat.grf");
  std::string script = keyopening;  // rows: CAT, TILVEN; the first is cat.grf
  script += keystart;
  support::game r = run(script, {"--no-mouse"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(shown("CAT")) << "listed";
  EXPECT_TRUE(shown("CAT.GRF")) << "drawn";
  EXPECT_TRUE(shown("PRESS ANY KEY TO START, ESC TO CANCEL"));
}

// A name the font cannot show shows '?' where it cannot, in the picker and
// on the message line; a long name shows its short form there too.
TEST_F(MenusInGame, NamesShowWithStandInsAndWhole) {
  copygrf(dir / "TILVEN.GRF", dir / "caf\xC3\xA9.grf");
  copygrf(dir / "TILVEN.GRF", dir / "the harbour at dawn.grf");
  copygrf(dir / "TILVEN.GRF", dir / "the harbour at dusk.grf");
  // Rows: CAF??, THEHAR~1, THEHAR~2, TILVEN.
  for (auto [down, name] : {std::pair{"", "CAF??.GRF"}, {"key down\nkey down\n", "THEHAR~2.GRF"}}) {
    std::string script = "key space\nwait 100\n" + std::string(down) + "key enter\nwait 100\n";
    script += keystart;
    EXPECT_EQ(run(script, {"--no-mouse"}).status, 0);
    size_t heading = find("* IMAGES ");
    ASSERT_LT(heading + 4, texts.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(heading) + 1,
                                       texts.begin() + static_cast<long>(heading) + 5),
              (std::vector<std::string>{"CAF??", "THEHAR~1", "THEHAR~2", "TILVEN"}));
    EXPECT_TRUE(shown(name)) << transcript;
  }
}

// Names show as DOS shows them, in upper case, in the rows and on the message
// line, whatever case they are stored in; the file opened is the one listed.
// Two names that differ only in case are both listed: the first in name order
// (capitals first) under its own name, the other under a short form, as a
// long name. The name kept from the start is found in any case.
TEST(NamesInGame, UpperCaseInTheRowsAndOnTheMessageLineAndEveryPicturePlays) {
  const fs::path images(TILVEN_IMAGES_DIR);
  struct namecase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;  // shipped picture, name in the folder
    const char* keys;                                        // from the title to the main menu on START
    std::vector<std::string> rows;                           // the last page of the picker
    const char* shown;                                       // on the message line
  };
  const char* const pcxkeys = "key esc\nwait 100\nkey down\nkey down\nkey enter\nkey enter\nwait 100\n";
  const std::vector<namecase> cases = {
      {"lower", {{"TILVEN.GRF", "photo.grf"}}, "key enter\n", {"PHOTO"}, "PHOTO.GRF"},
      {"mixed", {{"FISH.GRF", "Fish.Grf"}}, "key enter\n", {"FISH"}, "FISH.GRF"},
      {"upper", {{"TILVEN.GRF", "BOAT.GRF"}}, "key enter\n", {"BOAT"}, "BOAT.GRF"},
      {"differing in case, first", {{"TILVEN.GRF", "cat.grf"}, {"CAT.GRF", "CAT.GRF"}}, "key enter\n",
       {"CAT", "CAT~1"}, "CAT.GRF"},
      {"differing in case, second", {{"TILVEN.GRF", "cat.grf"}, {"CAT.GRF", "CAT.GRF"}}, "key down\nkey enter\n",
       {"CAT", "CAT~1"}, "CAT~1.GRF"},
      {"long", {{"LAKE.GRF", "a very long picture.grf"}}, "key enter\n", {"AVERYL~1"}, "AVERYL~1.GRF"},
      {"kept default in lower case", {{"TILVEN.GRF", "tilven.grf"}, {"CAT.GRF", "cat.grf"}}, "key esc\n",
       {"CAT", "TILVEN"}, "TILVEN.GRF"},
      {"PCX in lower case", {{"TILVEN.GRF", "TILVEN.GRF"}, {"PARROT.PCX", "parrot.pcx"}}, pcxkeys, {"PARROT"},
       "PARROT.PCX"},
  };
  std::vector<std::string> shots;
  for (const namecase& c : cases) {
    SCOPED_TRACE(c.what);
    support::scratch dir("names");
    for (const auto& [from, to] : c.files) {
      if (strcasecmp(fs::path(to).extension().c_str(), ".grf") == 0)
        copygrf(images / from, dir / to);  // bound to the name it has here
      else
        fs::copy_file(images / from, dir / to);
    }
    const std::string script = "key space\nwait 100\n" + std::string(c.keys) + "wait 100\n" + keystart + "shot shot.png\n";
    const support::game g = support::play(dir, script, {"--no-mouse", "--seed", "5"});
    EXPECT_EQ(g.status, 0) << g.out;
    const std::vector<std::string>& t = g.texts;
    auto heading = std::find(t.rbegin(), t.rend(), "* IMAGES ");
    ASSERT_NE(heading, t.rend());
    const long first = t.rend() - heading;  // the first row of the last page
    ASSERT_LE(first + static_cast<long>(c.rows.size()), static_cast<long>(t.size()));
    EXPECT_EQ(std::vector<std::string>(t.begin() + first, t.begin() + first + static_cast<long>(c.rows.size())), c.rows);
    auto prompt = std::find(t.begin(), t.end(), "PRESS ANY KEY TO START, ESC TO CANCEL");
    ASSERT_NE(prompt, t.end()) << "the picture was drawn and the puzzle offered";
    EXPECT_EQ(*(prompt - 1), c.shown) << "while it is drawn";
    auto scrambled = std::find(t.begin(), t.end(), "Wait, Scrambling ...");
    ASSERT_NE(scrambled, t.end()) << "the puzzle is on";
    ASSERT_NE(scrambled + 1, t.end());
    EXPECT_EQ(*(scrambled + 1), c.shown) << "once it is scrambled";
    shots.push_back(support::readfile(dir / "shot.png"));
  }
  EXPECT_NE(shots[3], shots[4]) << "two names that differ only in case open two files";
}

// LEVEL during play starts the new puzzle on the same picture, also when
// that picture is a PCX file that failed to display.
TEST_F(MenusInGame, LevelReplaysAPcxThatFailedToDisplay) {
  std::string picture = support::readfile(fs::path(TILVEN_IMAGES_DIR) / "PARROT.PCX");
  support::writefile(dir / "PARROT.PCX", picture.substr(0, picture.size() / 2));
  std::string script = keyopening;
  script += "key down\nkey down\nkey enter\nkey enter\nwait 100\n";  // PCX: PARROT
  script += "key enter\nwait 300\nkey a\nwait 700\n";                // START, the error seen
  script += "key space\nwait 300\n";                                 // the puzzle is on
  script += "key esc\nkey down\nkey down\nkey down\nkey enter\n";     // LEVEL
  script += "key up\nkey enter\n";                                   // KID'S
  script += "key enter\nwait 300\nkey a\nwait 700\n";                // START, the error again
  script += "key esc\nwait 1100\n";                                  // cancel
  support::game r = run(script, {"--no-mouse"});
  EXPECT_EQ(r.status, 0);
  size_t kids = find("  KID'S   ");
  ASSERT_LT(kids, texts.size());
  size_t again = find("PARROT.PCX", kids);
  ASSERT_LT(again, texts.size()) << "the same picture once more";
  EXPECT_LT(again, find("* IMAGES ", kids)) << "no picker between the level and the new puzzle";
  EXPECT_EQ(count("Display Error:PRESS ANY KEY"), 2u);
  EXPECT_EQ(count("PRESS ANY KEY TO START, ESC TO CANCEL"), 2u);
}

}  // namespace

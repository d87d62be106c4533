// The picture picker against folders of picture files: pages, names, the
// open test, and what each way out leaves in the game record.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "menufixture.h"
#include "pictures/picker.h"

using namespace menutest;
namespace fs = std::filesystem;

namespace {

class PickerTest : public MenuTest {
 protected:
  std::unique_ptr<support::workfolder> folder;

  void SetUp() override {
    folder = std::make_unique<support::workfolder>("picker");
    startpc("", false);
    gamestate.picturesource = 1;
    gamestate.mouseinuse = 0;
    gamestate.puzzleover = 0;
    gamestate.picturename = "TILVEN.GRF";
    pickerselection = 1;
  }
  void TearDown() override {
    folder.reset();
    MenuTest::TearDown();
  }
  static void makefile(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("picture", f);
    std::fclose(f);
  }
  // n GRF files P01.GRF, P02.GRF, ...
  static void makepictures(int n) {
    char name[16];
    for (int i = 1; i <= n; ++i) {
      std::snprintf(name, sizeof name, "P%02d.GRF", i);
      makefile(name);
    }
  }
  // The pages shown, each as its rows (the heading first).
  std::vector<std::vector<std::string>> pages() const {
    std::vector<std::vector<std::string>> out;
    for (const std::string& t : texts()) {
      if (t == "* IMAGES ") out.emplace_back();
      if (!out.empty()) out.back().push_back(t);
    }
    return out;
  }
  static std::vector<std::string> names(int from, int to, bool more) {
    std::vector<std::string> rows{"* IMAGES "};
    char name[16];
    for (int i = from; i <= to; ++i) {
      std::snprintf(name, sizeof name, "P%02d", i);
      rows.push_back(name);
    }
    if (more) rows.push_back("* MORE *");
    return rows;
  }
};

TEST_F(PickerTest, NoFileShowsTheMessageAndKeepsTheName) {
  makefile("TILVEN.PCX");  // the other source's files do not count
  key('q');
  EXPECT_EQ(pickpicture(), 0);
  EXPECT_EQ(texts(), std::vector<std::string>{"NO GRF FILE FOUND:PRESS ANY KEY"});
  EXPECT_EQ(gamestate.picturename, "TILVEN.GRF");
  EXPECT_EQ(gamestate.puzzleover, 0);
  EXPECT_FALSE(pc::keywaiting());

  record.reset();  // a fresh transcript for the second half
  record = std::make_unique<support::recording>();
  gamestate.picturesource = 0;
  fs::remove("TILVEN.PCX");
  makefile("TILVEN.GRF");
  key('q');
  EXPECT_EQ(pickpicture(), 0);
  EXPECT_EQ(texts(), std::vector<std::string>{"NO PCX FILE FOUND:PRESS ANY KEY"});
}

TEST_F(PickerTest, FourteenFilesMakeOnePageWithoutMore) {
  makepictures(14);
  pickerselection = 14;
  key(enter);
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{names(1, 14, false)}));
  EXPECT_EQ(gamestate.picturename, "P14.GRF");
  EXPECT_EQ(gamestate.puzzleover, 1);
}

TEST_F(PickerTest, FifteenFilesShowMoreWhichComesBackToTheFirstPage) {
  makepictures(15);
  pickerselection = 16;  // "* MORE *"
  keys({enter, up, enter});
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{names(1, 15, true), names(1, 15, true)}));
  EXPECT_EQ(gamestate.picturename, "P15.GRF");
}

TEST_F(PickerTest, SixteenFilesMakeTwoPagesBothWithMore) {
  makepictures(16);
  pickerselection = 16;
  // Page 2 has three rows: the remembered 16 opens on the heading there, so
  // Up reaches "* MORE *" by wrapping; back on page 1 the bar is on row 2.
  keys({enter, up, enter, enter});
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{names(1, 15, true), names(16, 16, true),
                                                            names(1, 15, true)}));
  EXPECT_EQ(gamestate.picturename, "P02.GRF");
}

TEST_F(PickerTest, TheSixteenthFileIsChosenFromTheSecondPage) {
  makepictures(16);
  pickerselection = 16;
  keys({enter, down, enter});  // heading, then down to P16
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(gamestate.picturename, "P16.GRF");
  EXPECT_EQ(pickerselection, 1);
}

TEST_F(PickerTest, NamesInAnyCaseInNameOrderAndLongNamesCutButKeptWhole) {
  makefile("zebra.Grf");
  makefile("photo.grf");
  makefile("a_very_long_picture_name.GRF");
  makefile("Beach.GRF");
  makefile(".hidden.grf");
  makefile("notes.grf.txt");
  makefile("GRF");
  key(esc);
  pickpicture();
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{
                         {"* IMAGES ", "A_VERY~1", "BEACH", "PHOTO", "ZEBRA"}}));

  for (auto [row, name] : {std::pair{1, "a_very_long_picture_name.GRF"}, {3, "photo.grf"},
                           {4, "zebra.Grf"}}) {
    pickerselection = static_cast<int8_t>(row);
    key(enter);
    EXPECT_EQ(pickpicture(), 1) << name;
    EXPECT_EQ(gamestate.picturename, name);
  }
}

// Long names that begin alike get DOS's short forms, numbered in name
// order, so that no two rows look the same; a short form that is already a
// file's name is passed over. Bytes the font has no glyph for show as '?'.
// The file chosen is the whole name.
TEST_F(PickerTest, LongNamesGetShortFormsAndUnshownBytesAQuestionMark) {
  makefile("verylongname two.grf");
  makefile("verylongname one.grf");
  makefile("VERYLO~2.GRF");
  makefile("very.long.name.grf");
  makefile("caf\xC3\xA9.grf");
  makefile("\x01.GRF");
  key(esc);
  pickpicture();
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{
                         {"* IMAGES ", "?", "CAF??", "VERYLO~1", "VERYLO~3", "VERYLO~4", "VERYLO~2"}}));
  EXPECT_EQ(gamestate.picturename, "TILVEN.GRF");

  pickerselection = 4;
  key(enter);
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(gamestate.picturename, "verylongname one.grf");
}

// Names that differ only in case are one name to DOS: all are listed, the
// first in name order (capitals first) under the name, the others under
// short forms, on the rows and the message line alike, which stay after a
// listing of the other kind. A name no entry has as it stands is found in
// another case: the one listed under it.
TEST_F(PickerTest, NamesDifferingOnlyInCaseAreAllListedAndToldApart) {
  makefile("cat.grf");
  makefile("CAT.GRF");
  makefile("Cat.Grf");
  makefile("ROSE.PCX");
  pickerselection = 3;
  key(enter);
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{{"* IMAGES ", "CAT", "CAT~1", "CAT~2"}}));
  EXPECT_EQ(gamestate.picturename, "cat.grf");
  gamestate.picturesource = 0;
  key(esc);
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(gamestate.picturesource, 1);
  for (auto [name, shown] : {std::pair{"CAT.GRF", "CAT.GRF"}, {"Cat.Grf", "CAT~1.GRF"}, {"cat.grf", "CAT~2.GRF"},
                             {"ROSE.PCX", "ROSE.PCX"}, {"rose.pcx", "ROSE.PCX"}})
    EXPECT_EQ(shownname(name), shown) << name;

  for (auto [kept, found] : {std::pair{"cAT.GRF", "CAT.GRF"}, {"rose.pcx", "ROSE.PCX"}, {"ROSE.PCX", "ROSE.PCX"},
                             {"GONE.GRF", "GONE.GRF"}}) {
    EXPECT_EQ(picturefile(kept), found) << kept;
    EXPECT_EQ(picturefileopens(kept), std::string(kept) != "GONE.GRF") << kept;
  }
}

// Leaving the picker without a file keeps the picture in force whole: its
// source goes back with its name, whichever source IMAGES or PCX switched to.
TEST_F(PickerTest, LeavingWithoutAFileKeepsTheSourceOfTheName) {
  makefile("ROSE.GRF");
  makefile("SEA.PCX");
  struct Case {
    const char* name;
    uint8_t listed;  // the source the picker lists
    uint16_t key;
    uint8_t source;  // the source afterwards
  };
  for (const Case& c : {Case{"TILVEN.GRF", 0, esc, 1}, Case{"SEA.PCX", 1, esc, 0},
                        Case{"sea.pcx", 1, enter, 0}, Case{"rose.grf", 0, esc, 1}}) {
    SCOPED_TRACE(std::string(c.name) + " listing " + std::to_string(c.listed));
    gamestate.picturename = c.name;
    gamestate.picturesource = c.listed;
    pickerselection = 0;
    key(c.key);
    pickpicture();
    EXPECT_EQ(gamestate.picturename, c.name);
    EXPECT_EQ(gamestate.picturesource, c.source);
  }
  // Choosing a file takes the source listed.
  gamestate.picturesource = 0;
  pickerselection = 1;
  key(enter);
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(gamestate.picturename, "SEA.PCX");
  EXPECT_EQ(gamestate.picturesource, 0);
}

// Only what opens as a picture is listed: not a folder, a link round in a
// loop, a link to the folder itself, a link to nothing or a pipe named like
// a picture; a link to a picture is one.
TEST_F(PickerTest, OnlyEntriesThatOpenAsPicturesAreListed) {
  fs::create_directory("PICS.GRF");
  fs::create_symlink("LOOP.GRF", "LOOP.GRF");
  fs::create_symlink(".", "HERE.GRF");
  fs::create_symlink("GONE.GRF", "NOWHERE.GRF");
  ASSERT_EQ(mkfifo("PIPE.GRF", 0600), 0);
  makefile("ROSE.GRF");
  fs::create_symlink("ROSE.GRF", "LINK.GRF");
  pickerselection = 1;
  key(enter);
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(gamestate.picturename, "LINK.GRF");
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{{"* IMAGES ", "LINK", "ROSE"}}));
}

struct LeaveCase {
  const char* name;
  uint16_t key;
  bool currentexists;
  uint8_t result;
};

class PickerLeave : public PickerTest, public ::testing::WithParamInterface<LeaveCase> {};

// Leaving without a file keeps the name; the open test alone decides.
TEST_P(PickerLeave, KeepsNameAndPuzzle) {
  const LeaveCase& c = GetParam();
  makefile("ROSE.GRF");
  if (c.currentexists) makefile("TILVEN.GRF");
  pickerselection = 0;  // on the heading
  key(c.key);
  EXPECT_EQ(pickpicture(), c.result);
  EXPECT_EQ(gamestate.picturename, "TILVEN.GRF");
  EXPECT_EQ(gamestate.puzzleover, 0);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, PickerLeave,
    ::testing::Values(LeaveCase{"EscWithTheFileThere", esc, true, 1},
                      LeaveCase{"EscWithTheFileGone", esc, false, 0},
                      LeaveCase{"HeadingWithTheFileThere", enter, true, 1},
                      LeaveCase{"HeadingWithTheFileGone", space, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickerTest, ChoosingTheCurrentFileStillEndsThePuzzle) {
  makefile("TILVEN.GRF");
  key(enter);
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(gamestate.puzzleover, 1);
}

TEST_F(PickerTest, PcxSourceListsPcxFilesAndTheMenuRemembersTheRow) {
  makefile("ONE.PCX");
  makefile("two.pcx");
  makefile("THREE.GRF");
  gamestate.picturesource = 0;
  pickerselection = 2;
  key(enter);
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(gamestate.picturename, "two.pcx");
  key(enter);  // opens on row 2 again
  EXPECT_EQ(pickpicture(), 1);
  EXPECT_EQ(gamestate.picturename, "two.pcx");
  EXPECT_EQ(pages(), (std::vector<std::vector<std::string>>{{"* IMAGES ", "ONE", "TWO"},
                                                            {"* IMAGES ", "ONE", "TWO"}}));
}

TEST_F(PickerTest, MouseWaitForTheMessageWhenTheMouseIsInUse) {
  startpc("", true);
  ASSERT_EQ(gamestate.mouseinuse, 1);
  mouse(100, 100, 1);
  EXPECT_EQ(pickpicture(), 0);
  EXPECT_EQ(texts().back(), "NO GRF FILE FOUND:PRESS ANY BUTTON");
}

}  // namespace

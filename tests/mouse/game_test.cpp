// The mouse in the running game: with a driver the menus go by mouse; with
// the letter K or without a driver the keyboard does everything, and the
// MOUSE command cannot change that.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace {

class MouseInGame : public ::testing::Test {
 protected:
  void SetUp() override { dir.addpicture("TILVEN.GRF"); }

  // Runs the game headless and returns its transcript.
  std::string run(const std::string& script, const std::string& args) {
    support::game g = support::play(dir, script, support::words(args));
    status = g.status;
    return g.transcript;
  }
  support::scratch dir;
  int status = -1;
};

// Esc cuts the title short. Picker: TILVEN.GRF; main menu: MOUSE; input
// menu: MOUSE; main menu: HELP.
const char* const keyboardtohelp =
    "key esc\nwait 5000\nkey enter\nwait 300\nkey up\nkey up\nkey up\nwait 100\nkey enter\nwait 200\n"
    "key down\nkey enter\nwait 200\nkey up\nkey up\nkey enter\nwait 300\n";

TEST_F(MouseInGame, WithoutAMouseTheMouseCommandKeepsTheKeyboard) {
  for (const char* args : {"K", "k", "KEYS", "--no-mouse", "E --no-mouse"}) {
    std::string t = run(keyboardtohelp, args);
    EXPECT_EQ(status, 0) << args;
    EXPECT_NE(t.find("\"  KEYBOARD  \""), std::string::npos) << args << ": input menu shown";
    EXPECT_NE(t.find("\" Use ARROWS to move   \""), std::string::npos) << args;
    EXPECT_EQ(t.find("LEFT button"), std::string::npos) << args;
  }
}

TEST_F(MouseInGame, WithADriverTheMenusGoByMouse) {
  // HELP's row, in mouse units: x counts half pixels on the 320-pixel screen.
  struct helprow {
    const char* args;
    int x, y;
  };
  const helprow rows[] = {{"", 300, 165}, {"E", 300, 165}, {"C", 300, 90}};
  for (const helprow& r : rows) {
    // Buttons held 50 ms, as a hand would.
    std::string script = "key esc\nwait 5000\npress left\nwait 50\nrelease left\nwait 300\nmove " +
                         std::to_string(r.x) + " " + std::to_string(r.y) +
                         "\nwait 100\npress left\nwait 50\nrelease left\nwait 300\n";
    std::string t = run(script, r.args);
    EXPECT_NE(t.find("\" LEFT button to select   \""), std::string::npos) << r.args;
  }
}

TEST_F(MouseInGame, WithADriverKeysDoNotWorkTheMenus) {
  std::string t = run("key esc\nwait 5000\nkey enter\nwait 500\n", "");
  EXPECT_NE(t.find("\"TILVEN\""), std::string::npos) << "the picker opened";
  EXPECT_EQ(t.find("\"  START   \""), std::string::npos) << "but Enter did not choose";
}

TEST_F(MouseInGame, MovementWithoutAButtonDoesNotChoose) {
  // In the main menu the bar follows the pointer, but only a release chooses.
  const char* script =
      "key esc\nwait 5000\npress left\nwait 50\nrelease left\nwait 300\nmove 300 165\nwait 100\n"
      "move 300 195\nwait 100\nmove 300 125\nwait 300\n";
  std::string t = run(script, "");
  EXPECT_NE(t.find("\"  START   \""), std::string::npos);
  EXPECT_EQ(t.find("LEFT button"), std::string::npos);
  EXPECT_EQ(t.find("DOT-MATRIX"), std::string::npos);
}

}  // namespace

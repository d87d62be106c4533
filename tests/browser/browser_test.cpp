// The browser build played in a real browser (Debian's chromium through
// playwright-core, tests/browser/play.js): a KID'S puzzle by keyboard and one
// by mouse, from the title to the banner and QUIT, with real key presses and
// clicks. At the banner the canvas must show exactly what the headless
// program's screenshot shows for the same seed and moves; the title tune's
// samples must reach Web Audio; the console must stay free of errors.
//
// Needs the built site (scripts/web.sh --build DIR) in TILVEN_WEB_SITE and
// `npm ci` in tests/browser; scripts/test.sh sees to both. Without them the
// tests are skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/planner.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned seed = 41;

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* s = std::getenv("TILVEN_WEB_SITE");
    if (!s || !*s) GTEST_SKIP() << "TILVEN_WEB_SITE is not set (scripts/test.sh sets it)";
    site = s;
    ASSERT_TRUE(fs::exists(site / "index.html")) << site;
    // The pictures that ship, as the page has them.
    for (const auto& e : fs::directory_iterator(TILVEN_IMAGES_DIR)) {
      std::string ext = e.path().extension().string();
      if (ext == ".GRF" || ext == ".PCX") dir.addpicture(e.path().filename().string());
    }
  }

  // Each driver event of a click on its own line (the press, then the
  // release), since a real button makes both: "mouse 4 X Y" and "mouse 16 X
  // Y" become press and release lines.
  static std::string clicks(const std::string& lines) {
    std::istringstream in(lines);
    std::string line, out;
    while (std::getline(in, line)) {
      int bits = 0, x = 0, y = 0;
      if (std::sscanf(line.c_str(), "mouse %d %d %d", &bits, &x, &y) == 3 && (bits == 4 || bits == 16)) {
        std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
        const char* button = bits == 4 ? "left" : "right";
        out += std::string("press ") + button + at + "release " + button + at;
      } else {
        out += line + "\n";
      }
    }
    return out;
  }

  // From the title (its tune cut short by a key, sent at once) through the
  // first start prompt at KID'S, on TILVEN.GRF
  // (the sixth picture in the picker). With the mouse, the press ends the
  // prompt and the release already selects the square under the pointer:
  // a second click there puts it back.
  static std::string opening(bool mouse, const plan::board& b) {
    if (mouse) {
      std::string first = std::to_string(b.width / 2 * b.xscale) + " " + std::to_string(b.height / 2);
      return "now key space\n" + clicks("wait 100\nmouse 4 319 186\nwait 20\nmouse 4 319 156\nwait 20\n"
                    "mouse 4 319 146\nwait 20\nmouse 4 319 126\nwait 20\nmouse 4 " + first +
                    "\nwait 20\nmouse 4 " + first + "\n");
    }
    return "now key space\nwait 100\nkey down\nkey down\nkey down\nkey down\nkey down\nkey enter\n"
           "wait 100\nkey down\nkey down\nkey down\nkey enter\nkey up\nkey enter\n"
           "key enter\nwait 100\nkey space\nwait 10\n";
  }
  // After the banner: a key cuts its tune short (in either mode; the game
  // drops it then), then out of the picker, QUIT, EXIT TO DOS.
  static std::string quitting(bool mouse) {
    std::string cut = "now key space\nwait 500\n";
    if (mouse) return cut + clicks("mouse 16 319 200\nwait 20\nmouse 4 319 206\nwait 20\nmouse 4 319 171\n");
    return cut + "key esc\nkey up\nkey enter\nkey enter\n";
  }
  // The browser's lines as a script: "now" and the sound checks are only
  // the driver's; a silence is a wait.
  static std::string headless(const std::string& lines) {
    std::istringstream in(lines);
    std::string line, out;
    while (std::getline(in, line)) {
      if (line.rfind("now ", 0) == 0) line = line.substr(4);
      if (line.rfind("silence ", 0) == 0) line = "wait " + line.substr(8);
      if (line != "sound") out += line + "\n";
    }
    return out;
  }

  void play(bool mouse) {
    plan::board b = plan::scrambled(dir, seed, "V", 0);
    plan::player p(b, mouse);
    p.solve();
    ASSERT_TRUE(p.solved());
    // A mouse event is not queued like a key: give the last click its time.
    // Before the last selection the game is silent long enough for the page
    // to stop its audio clock: the banner's tune must be heard all the same.
    std::string lines = mouse ? clicks(p.lines()) : p.lines();
    size_t last = lines.rfind(mouse ? "press" : "key");
    std::string moves = opening(mouse, b) + lines.substr(0, last) + "silence 2500\n" + lines.substr(last) +
                        "wait 20\n";

    // The headless program's screen at the banner.
    support::writefile(dir / "headless.txt",
                       headless(moves + "shot banner.png\n" + quitting(mouse) + "wait 100\n"));
    // Menus worked by the mouse take no keys: the keyboard puzzle is played
    // without a mouse driver.
    std::string args = "--seed=" + std::to_string(seed) + (mouse ? "" : " --no-mouse");
    std::vector<std::string> headless = {"--headless", "--seed", std::to_string(seed), "--script",
                                         "headless.txt", "--transcript", "t.txt"};
    if (!mouse) headless.push_back("--no-mouse");
    auto r = support::tilven(dir, headless);
    ASSERT_EQ(r.status, 0);
    std::string transcript = support::readfile(dir / "t.txt");
    ASSERT_NE(transcript.find("\"LEVEL 1, SCORE 1000\""), std::string::npos) << transcript;
    ASSERT_NE(transcript.find(" exit 0"), std::string::npos);
    ASSERT_EQ(transcript.find("end of script"), std::string::npos) << "QUIT did not end the run";
    ASSERT_TRUE(fs::exists(dir / "banner.png"));

    // The same moves in the browser, by real keys or clicks.
    support::writefile(dir / "browser.txt", moves + "banner\nsound\n" + quitting(mouse) + "quit\n");
    std::string report = browser(args, dir / "browser.txt", dir / "banner.png");
    EXPECT_NE(report.find("\"banner\":{\"differing\":0"), std::string::npos) << report;
    EXPECT_NE(report.find("\"exitStatus\":0"), std::string::npos) << report;
    EXPECT_NE(report.find("\"asleep\":\"suspended\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"soundAfterSilence\""), std::string::npos) << report;
  }

  // Runs play.js on a script; its report, with the checks every run needs
  // (its own verdict, no console error, the title tune heard).
  std::string browser(const std::string& args, const fs::path& script, const fs::path& expected) {
    support::outcome o = support::run(TILVEN_SOURCE_DIR "/tests/browser",
                                      {"/usr/bin/env", "TILVEN_ARGS=" + args, "node", "play.js", site.string(),
                                       script.string(), expected.string()});
    std::string report = o.out + o.err;
    EXPECT_EQ(o.status, 0) << report;
    EXPECT_NE(report.find("\"errors\":[]"), std::string::npos) << report;
    EXPECT_EQ(report.find("\"titleSound\":0"), std::string::npos) << report;
    return report;
  }

  fs::path site;
  support::scratch dir{"browser"};
};

TEST_F(Browser, KeyboardPuzzleFromTitleToBannerAndQuit) { play(false); }

// A picture of the player's own is kept over a reload and listed; PRINT
// offers the sheet that printpreview makes of the same printer bytes.
TEST_F(Browser, OwnPictureIsKeptAndPrintGivesThePreviewSheet) {
  // The page takes it as MYCAT.GRF; the headless run has it so from the start.
  fs::create_directories(dir / "upload");
  fs::copy_file(dir / "CAT.GRF", dir / "upload" / "my cat.grf");
  fs::copy_file(dir / "CAT.GRF", dir / "MYCAT.GRF");
  // Title, the first picture (BALLOON), PRINT (two up from START), LPT1.
  std::string keys = "now key space\nwait 100\nkey enter\nwait 100\nkey up\nkey up\nkey enter\n"
                     "wait 100\nkey enter\nwait 1000\n";
  support::writefile(dir / "headless.txt", headless(keys));
  auto r = support::tilven(dir, {"--headless", "--no-mouse", "--seed", "3", "--script", "headless.txt",
                                 "--lpt1", "out.prn"});
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(support::tool("printpreview", dir, {"out.prn", "sheet.png"}).status, 0);

  support::writefile(dir / "browser.txt", "add " + (dir / "upload" / "my cat.grf").string() +
                                              "\nreload\nhas MYCAT.GRF\n" + keys + "printed " +
                                              (dir / "sheet.png").string() + "\n");
  std::string report = browser("--no-mouse --seed=3", dir / "browser.txt", dir / "sheet.png");
  EXPECT_NE(report.find("\"has\":[\"MYCAT.GRF\"]"), std::string::npos) << report;
  EXPECT_NE(report.find("\"printed\":{\"differing\":0,\"name\":\"tilven-lpt1-1.png\"}"), std::string::npos)
      << report;
}

TEST_F(Browser, MousePuzzleFromTitleToBannerAndQuit) { play(true); }

// Input that a wait does not take must leave the page answering (within a
// second) and the game going on: a key in every wait worked by the mouse
// (the picker, the menus, the start prompt, play, the view, the printer
// menu and the printing, the quit menu), a click in every wait of the game
// without a mouse. Both games go on to QUIT.
TEST_F(Browser, StrayInputInEveryWaitLeavesThePageAnswering) {
  struct Case {
    const char* name;
    const char* args;
    std::string lines;
  };
  auto click = [](const char* at) {
    return std::string("press left ") + at + "\nrelease left " + at + "\n";
  };
  const std::string stray = "stray click 319 150\n";
  const Case cases[] = {
      {"mouse", "--seed=41",
       "now key space\nwait 1500\nstray key a\n" + click("319 186") + "stray key esc\n" +
           click("319 156") + "stray key b\n" + click("319 146") + click("319 126") + "stray key c\n" +
           click("319 150") + "wait 500\nkey v\nwait 200\nstray key x\nwait 500\nkey esc\n"
           "stray key esc\n" + click("319 192") + "stray key d\n" + click("319 122") +
           "stray key e\nwait 2000\n" + click("319 202") + "stray key f\n" + click("319 171") + "quit\n"},
      {"keyboard", "--seed=41 --no-mouse",
       "now key space\nwait 100\n" + stray + "key down\nkey down\nkey down\nkey down\nkey down\n"
           "key enter\nwait 100\n" + stray + "key down\nkey down\nkey down\nkey enter\n" + stray +
           "key up\nkey enter\nkey enter\nwait 100\n" + stray + "key space\nwait 300\n" + stray +
           "key v\nwait 100\n" + stray + "key x\nwait 300\nkey esc\n" + stray +
           "key up\nkey up\nkey enter\nwait 100\n" + stray + "key enter\n" + stray +
           "wait 2000\nkey down\nkey enter\n" + stray + "key enter\nquit\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path script = dir / (std::string(c.name) + ".txt");
    support::writefile(script, c.lines);
    std::string report = browser(c.args, script, dir / "none.png");
    EXPECT_NE(report.find("\"stray\":["), std::string::npos) << report;
    EXPECT_NE(report.find("\"exitStatus\":0"), std::string::npos) << report;
  }
}

}  // namespace

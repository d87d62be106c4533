// The real program in a real window, on a virtual X display (Xvfb): it opens,
// shows the screen, takes keys and mouse clicks from X, and closes with
// status 0. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/transcript.h"

namespace {

namespace fs = std::filesystem;

using support::installed;
using support::readfile;

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  }

  // Runs body (sh) on a fresh X display in the test's folder; $TILVEN is the
  // program. The body writes the program's status to the file "status".
  // Xvfb picks a free display itself (-displayfd), so tests that run side by
  // side never race for one.
  int onx(const std::string& body) {
    std::ofstream(dir_ / "run.sh")
        << "TILVEN='" TILVEN_EXE "'\n"
           // The X and GL libraries keep memory to the end; not our leaks.
           "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
           "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.log &\n"
           "X=$!\n"
           "for i in $(seq 1 100); do [ -s display ] && break; sleep 0.1; done\n"
           "export DISPLAY=:$(cat display)\n"
        << body << "kill $X\n";
    const std::string cmd = "timeout 90 sh run.sh >log.txt 2>&1";
    // Now and then a freshly started X server is not yet one SDL can use
    // (two servers started side by side may also race for one number);
    // that says nothing of the game, so such a run is made once more.
    int st = -1;
    for (int attempt = 0; attempt < 3; attempt++) {
      fs::remove(dir_ / "display");
      st = support::shell(dir_, cmd).status;
      if (readfile(dir_ / "log.txt").find("no display to open a window on") == std::string::npos) break;
    }
    return st;
  }

  // The game started in the background with args (its transcript in t.txt),
  // then the shell lines of steps (with the helpers below), then its status
  // written to "status" once it has ended.
  int game(const std::string& args, const std::string& steps);

  int status() {
    std::string s = readfile(dir_ / "status");
    return s.empty() ? -1 : std::atoi(s.c_str());
  }

  std::vector<std::string> transcript() {
    std::vector<std::string> out;
    for (const support::event& e : support::events(readfile(dir_ / "t.txt"))) out.push_back(e.text);
    return out;
  }

  bool said(const std::string& text) {
    for (const std::string& l : transcript())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::string log() { return readfile(dir_ / "log.txt"); }

  // The game ended with status 0, its transcript closing on that.
  void expectexitzero() {
    EXPECT_EQ(status(), 0) << log();
    ASSERT_FALSE(transcript().empty()) << log();
    EXPECT_EQ(transcript().back(), "exit 0");
  }

  support::scratch dir_{"window"};
};

// Shell helpers: findwindow waits (up to 30 s) for the window to be mapped
// and puts its id in $W; waitfor TEXT [TENTHS] waits (up to 60 s) for the transcript
// to show TEXT, so keys and clicks go in when the game is ready for them,
// however slowly it runs (a sanitizer build, a busy machine).
const char helpers[] =
    "findwindow() {\n"
    "  W=''\n"
    "  for i in $(seq 1 300); do\n"
    "    W=$(xdotool search --onlyvisible --name '^TILVEN$' 2>/dev/null | head -n 1)\n"
    "    [ -n \"$W\" ] && return 0\n"
    "    sleep 0.1\n"
    "  done\n"
    "  return 1\n"
    "}\n"
    "waitfor() {\n"
    "  for i in $(seq 1 ${2:-600}); do\n"
    "    grep -qF \"$1\" t.txt 2>/dev/null && return 0\n"
    "    sleep 0.1\n"
    "  done\n"
    "  return 1\n"
    "}\n"
    // Focuses the window, waits for the title and skips it with a key.
    "skiptitle() {\n"
    "  findwindow\n"
    "  timeout 10 xdotool windowfocus --sync \"$W\" 2>/dev/null\n"
    "  waitfor TILVEN; xdotool key space\n"
    "}\n"
    // clickuntil X Y TEXT: clicks at (X, Y) of the window until the
    // transcript shows TEXT. A click that comes before the game listens is
    // dropped with the events a menu clears when it starts, so it is
    // repeated; the window is looked up again each time, as SDL may replace
    // the first X window it made once its renderer is up.
    "clickuntil() {\n"
    "  for i in 1 2 3 4 5; do\n"
    "    sleep 0.5; findwindow; xdotool mousemove --window \"$W\" $1 $2; sleep 0.5; xdotool click 1\n"
    "    waitfor \"$3\" 30 && return 0\n"
    "  done\n"
    "  return 1\n"
    "}\n";

int Window::game(const std::string& args, const std::string& steps) {
  return onx(std::string(helpers) + "\"$TILVEN\" --transcript t.txt " + args + " &\nP=$!\n" + steps +
             "wait $P; echo $? > status\n");
}

TEST_F(Window, OpensPresentsPlaysItsScriptAndQuits) {
  std::ofstream(dir_ / "s.txt") << "wait 500\nkey space\nwait 1500\nshot menu.png\nkey enter\n"
                                   "wait 700\nkey up\nwait 400\nkey enter\nwait 400\nkey enter\n";
  bool canlook = installed("xdotool") && installed("import") && installed("convert");
  // What X shows, captured until the title is there: drawn in several
  // colours, not a blank.
  game("--no-mouse --scale 1 --script s.txt --screenshot end.png",
       canlook ? std::string("findwindow\n"
                             "for i in $(seq 1 100); do\n"
                             "  import -window root root.png 2>/dev/null\n"
                             "  convert root.png -format %k info: > colours 2>/dev/null\n"
                             "  [ \"$(cat colours)\" -ge 3 ] 2>/dev/null && break\n"
                             "  sleep 0.1\n"
                             "done\n")
               : std::string());
  EXPECT_EQ(status(), 0) << log();
  auto lines = transcript();
  ASSERT_FALSE(lines.empty()) << log();
  EXPECT_EQ(lines.back(), "exit 0");
  EXPECT_TRUE(said("\" ------  EXIT TO DOS -----\"")) << log();
  EXPECT_TRUE(fs::exists(dir_ / "menu.png"));
  EXPECT_TRUE(fs::exists(dir_ / "end.png"));
  if (!canlook) GTEST_SKIP() << "xdotool or ImageMagick missing: the presented picture is not checked";
  EXPECT_GE(std::atoi(readfile(dir_ / "colours").c_str()), 3) << "the window showed nothing";
}

TEST_F(Window, TakesKeysTypedOnTheDisplay) {
  if (!installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  game("--no-mouse",
       "skiptitle\n"
       "waitfor 'PRESS ANY KEY'; xdotool key Return\n"
       "waitfor QUIT; xdotool key Up; sleep 0.3; xdotool key Return\n"
       "waitfor 'EXIT TO DOS'; xdotool key Return\n");
  EXPECT_TRUE(said("\" ------  EXIT TO DOS -----\"")) << log();
  expectexitzero();
}

TEST_F(Window, TakesTheMouseOfTheDisplay) {
  if (!installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  // 640x480 window, 640x350 screen: screen row y shows at window row
  // y * 480 / 350. QUIT is the menu's last row (text at y 202), the quit
  // dialog's EXIT its second (text at y 167).
  game("--scale 1",
       "skiptitle\n"
       "waitfor 'PRESS ANY BUTTON'\n"
       "clickuntil 320 200 QUIT\n"
       "clickuntil 300 282 'EXIT TO DOS'\n"
       "clickuntil 300 234 'exit 0'\n"
       // Ends by itself; if a click went astray, kill it outright (no exit
       // status 0 then) so the test fails on that rather than on a timeout.
       "for i in $(seq 1 100); do kill -0 $P 2>/dev/null || break; sleep 0.1; done\n"
       "kill -KILL $P 2>/dev/null\n");
  EXPECT_TRUE(said("\" ------  EXIT TO DOS -----\"")) << log();
  expectexitzero();
}

// With a window manager, as on a desktop: Alt+Enter puts the picture on the
// whole screen, scaled up, and Alt+Enter again brings the window back to its
// size.
TEST_F(Window, AltEnterFillsTheScreenAndComesBack) {
  if (!installed("xdotool") || !installed("openbox") || !installed("convert") || !installed("import"))
    GTEST_SKIP() << "xdotool, openbox or ImageMagick is not installed (scripts/setup.sh installs them)";
  // A run whose window never showed (the window manager, still starting,
  // dropped it) says nothing of the game: it is made once more.
  const std::string body = std::string(helpers) +
      "openbox >/dev/null 2>&1 &\nM=$!\n"
      "for i in $(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done\n"
      // The manager announces itself before it is done starting, and may
      // drop a window that asks to be shown meanwhile (SDL then waits for
      // it forever): give it a moment more.
      "sleep 1\n"
      "\"$TILVEN\" --no-mouse --scale 1 --transcript t.txt &\nP=$!\n"
      "if findwindow; then\n"
      "waitfor TILVEN\n"
      "size() { xdotool getwindowgeometry --shell \"$W\" | grep -E '^(WIDTH|HEIGHT)=' | tr '\\n' ' '; }\n"
      "until_size() { for i in $(seq 1 50); do size > \"$2\"; grep -q \"$1\" \"$2\" && return 0; sleep 0.1; done; return 1; }\n"
      // A key that comes before the window manager has given the window
      // the focus goes nowhere: such a key is pressed again.
      "toggle() { for i in 1 2 3 4; do timeout 10 xdotool windowfocus --sync \"$W\" 2>/dev/null; xdotool key alt+Return;"
      " until_size \"$1\" \"$2\" && return 0; done; }\n"
      "size > before\n"
      "toggle 'WIDTH=1024 HEIGHT=768' full; sleep 0.5\n"
      // Outside the 640x480 window's place, right of it, the fan shows.
      "import -window root full.png; convert full.png -crop 180x768+844+0 -format %k info: > colours\n"
      "toggle 'WIDTH=640 HEIGHT=480' after\n"
      "kill -TERM $P; wait $P; echo $? > status\n"
      "else kill -KILL $P; fi\n"
      "kill $M\n";
  onx(body);
  if (readfile(dir_ / "before").empty()) onx(body);
  EXPECT_EQ(readfile(dir_ / "before"), "WIDTH=640 HEIGHT=480 ") << log();
  EXPECT_EQ(readfile(dir_ / "full"), "WIDTH=1024 HEIGHT=768 ") << log();
  EXPECT_GE(std::atoi(readfile(dir_ / "colours").c_str()), 3) << "the full screen does not show the picture";
  EXPECT_EQ(readfile(dir_ / "after"), "WIDTH=640 HEIGHT=480 ") << log();
  EXPECT_EQ(status(), 128 + 15) << log();
}

TEST_F(Window, SigtermEndsWithItsStatusAndWritesTheOutputs) {
  if (!installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  // SIGTERM is what an ending session sends: the outputs are written as at
  // any other end, and the status tells the signal.
  game("--screenshot end.png", "findwindow; waitfor TILVEN\nkill -TERM $P\n");
  EXPECT_EQ(status(), 128 + 15) << log();
  ASSERT_FALSE(transcript().empty()) << log();
  EXPECT_EQ(transcript().back(), "exit 143");
  EXPECT_TRUE(fs::exists(dir_ / "end.png"));
}

// A window behind others (unmapped, as a desktop hides a window on another
// workspace): the title tune keeps its time, its rests no longer than the
// headless program's (its first 26 s: from 22 s on, short rests between
// most notes).
TEST_F(Window, HiddenItsTuneKeepsItsTime) {
  if (!installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  std::ofstream(dir_ / "title.txt") << "wait 27000\n";
  auto r = support::tilven(dir_, {"--headless", "--script", "title.txt", "--transcript", "headless.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  const double title = 26000;  // ms of the tune that play while the window is hidden
  double heard = support::silence(readfile(dir_ / "headless.txt"), title);
  game("", "findwindow; waitfor TILVEN; xdotool windowunmap \"$W\"; sleep 27\nkill -TERM $P\n");
  EXPECT_EQ(status(), 128 + 15) << log();
  // A late wake shortens a rest (the note after it starts on time); only a
  // rest drawn out is wrong.
  EXPECT_LT(support::silence(readfile(dir_ / "t.txt"), title), heard + 300) << log();
}

}  // namespace

namespace {

// No display at all: the window cannot open, which the game learns as the
// graphics error "not detected", after one line on standard error that says
// why and what to do instead.
TEST(NoDisplay, IsGraphicsErrorMinusTwoWithAHint) {
  support::scratch dir;
  support::outcome r = support::run(dir, {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                          "SDL_VIDEODRIVER", "timeout", "60", TILVEN_EXE, "--transcript", "t.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "GRAPHICS ERROR : -2\n");
  const std::string& err = r.err;
  EXPECT_NE(err.find("tilven: no display"), std::string::npos) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  std::string t = readfile(dir / "t.txt");
  EXPECT_NE(t.find(" exit 1\n"), std::string::npos) << t;
}

}  // namespace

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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "host/png.h"
#include "support/planner.h"
#include "support/run.h"
#include "support/transcript.h"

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
      if (ext == ".GRF") grfs.push_back(e.path().filename().string());
    }
    std::sort(grfs.begin(), grfs.end());
  }

  // Where a GRF that ships stands in the picker: its index in name order,
  // and its row.
  int grfindex(const std::string& name) const {
    return static_cast<int>(std::find(grfs.begin(), grfs.end(), name) - grfs.begin());
  }
  int pickerrow(const std::string& name) const {
    return plan::pickerrow(static_cast<int>(grfs.size()), grfindex(name));
  }
  // The picker's arrow keys from the row it opens on (the first file) to a GRF that ships.
  std::string topicture(const std::string& name) const { return plan::arrows(0, grfindex(name)); }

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
  // first start prompt at KID'S, on TILVEN.GRF. With the mouse, the press
  // ends the prompt and its release selects nothing.
  std::string opening(bool mouse, const plan::board& b) const {
    if (mouse) {
      auto at = [](int y) { return "mouse 4 319 " + std::to_string(y) + "\nwait 20\n"; };
      return "now key space\n" + clicks("wait 100\n" + at(pickerrow("TILVEN.GRF")) + at(plan::mainrow(LEVEL)) +
                                          at(plan::levelrow(0)) + at(plan::mainrow(START)) + "mouse 4 " +
                                          plan::squareat(b, 0) + "\n");
    }
    return "now key space\nwait 100\n" + topicture("TILVEN.GRF") + "key enter\nwait 100\n" + tokids() +
           "key enter\nwait 100\nkey space\nwait 10\n";
  }
  // From the main menu on START to the level menu and KID'S in it.
  static std::string tokids() {
    return plan::arrows(START, LEVEL) + "key enter\n" + plan::arrows(startinglevel, 0) + "key enter\n";
  }
  // After the banner: a key cuts its tune short (in either mode; the game
  // drops it then), then out of the picker, QUIT, EXIT TO DOS.
  static std::string quitting(bool mouse) {
    std::string cut = "now key space\nwait 500\n";
    if (mouse)
      return cut + clicks("mouse 16 319 200\nwait 20\nmouse 4 319 " + std::to_string(plan::mainrow(QUIT)) +
                          "\nwait 20\nmouse 4 319 " + std::to_string(exittodos) + "\n");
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

  // offline: the page is loaded once, the network goes away, and the page
  // is loaded again (from its service worker) before the game is played.
  void play(bool mouse, bool offline = false) {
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
    support::writefile(dir / "browser.txt", (offline ? "newbuild\noffline\nreload\n" : "clear\n") + moves + "banner\nsound\n" +
                                                quitting(mouse) + "quit\n");
    std::string report = browser(args, dir / "browser.txt", dir / "banner.png");
    EXPECT_NE(report.find("\"banner\":{\"differing\":0"), std::string::npos) << report;
    EXPECT_NE(report.find("\"exitStatus\":0"), std::string::npos) << report;
    EXPECT_NE(report.find("\"asleep\":\"suspended\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"soundAfterSilence\""), std::string::npos) << report;
    if (offline) {
      EXPECT_NE(report.find("\"newbuild\":true"), std::string::npos) << report;
    }
  }

  // A photo: shading in 256 colours.
  static void writephoto(const fs::path& path) {
    std::vector<uint8_t> px(320 * 240);
    std::vector<uint32_t> pal(256);
    for (int i = 0; i < 256; i++) pal[i] = static_cast<uint32_t>(i << 16 | (255 - i) << 8 | (i * 3 % 256));
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 320; x++) px[y * 320 + x] = static_cast<uint8_t>((x * x / 400 + y * 3 / 4 + (x * y) % 7) & 255);
    ASSERT_TRUE(pc::writeindexedpng(path.string(), 320, 240, px.data(), pal));
  }

  // A GRF of the player's own bound to name, in dir: a flat drawing (sky, a
  // hill and a house) that grfmake makes into a picture that can be finished.
  void makegrf(const std::string& name) {
    std::vector<uint8_t> px(320 * 240);
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 320; x++)
        px[y * 320 + x] = static_cast<uint8_t>((x - 100) * (x - 100) + (y - 260) * (y - 260) < 130 * 130 ? 1
                                               : x > 190 && x < 260 && y > 110 && y < 180          ? 2
                                                                                                    : 0);
    ASSERT_TRUE(pc::writeindexedpng((dir / "drawing.png").string(), 320, 240, px.data(), {0x87CEEB, 0x2E7D32, 0xAA3333}));
    const support::outcome made = support::tool("grfmake", dir, {"drawing.png", name});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
  }

  // Runs play.js on a script; its report, with the checks every run needs
  // (its own verdict, no console error, the title tune heard).
  // tune: whether the game gets as far as its title; touch: WxH for a
  // phone's viewport, touch only.
  std::string browser(const std::string& args, const fs::path& script, const fs::path& expected, bool tune = true,
                      const std::string& touch = "", bool deployduringinstall = false) {
    support::outcome o = support::run(TILVEN_SOURCE_DIR "/tests/browser",
                                      {"/usr/bin/env", "TILVEN_ARGS=" + args, "TILVEN_TOUCH=" + touch,
                                       std::string("TILVEN_DEPLOY_DURING_INSTALL=") + (deployduringinstall ? "1" : ""),
                                       "node", "play.js", site.string(), script.string(), expected.string()});
    std::string report = o.out + o.err;
    EXPECT_EQ(o.status, 0) << report;
    EXPECT_NE(report.find("\"errors\":[]"), std::string::npos) << report;
    if (tune) {
      EXPECT_EQ(report.find("\"titleSound\":0"), std::string::npos) << report;
    }
    return report;
  }

  // The quit question's EXIT TO DOS, the second of its two rows.
  static constexpr int exittodos = plan::menurow(2, 1);

  fs::path site;
  support::scratch dir{"browser"};
  std::vector<std::string> grfs;  // the GRFs that ship, in name order
};

TEST_F(Browser, KeyboardPuzzleFromTitleToBannerAndQuit) { play(false); }

// A page in a tab behind others: the title tune keeps its time (its
// rests no longer than the headless program's), and once nothing sounds the
// page rests until it is shown again, at the picker and in a keyboard
// puzzle with its cursor blinking; shown again, it takes the next keys.
TEST_F(Browser, AHiddenPageKeepsTheTunesTimeAndRestsUntilShown) {
  support::writefile(dir / "headless.txt", "wait 15000\nkey space\nwait 100\n");
  auto r = support::tilven(dir, {"--headless", "--no-mouse", "--script", "headless.txt", "--transcript", "t.txt"});
  ASSERT_EQ(r.status, 0);
  const double title = 14000;  // ms of the tune that play while the page is hidden
  double heard = support::silence(support::readfile(dir / "t.txt"), title);

  support::writefile(dir / "browser.txt", "hidden 15000\ntranscript " + (dir / "page.txt").string() +
                                              "\nnow key space\nwait 100\nhidden 6000\n" + topicture("TILVEN.GRF") +
                                              "key enter\nwait 100\n" + tokids() +
                                              "key enter\nwait 100\nkey space\nwait 2000\nhidden 6000\n"
                                              "key right\nkey space\n");
  std::string report = browser("--no-mouse --transcript=/t.txt", dir / "browser.txt", dir / "none.png");
  EXPECT_LT(support::silence(support::readfile(dir / "page.txt"), title), heard + 300) << report;
  EXPECT_NE(report.find("\"hiddenRests\":["), std::string::npos) << report;
  EXPECT_NE(report.find(",0,0]"), std::string::npos) << report;
}

// A picture of the player's own is kept over a reload and listed; PRINT
// offers the sheet that printpreview makes of the same printer bytes.
TEST_F(Browser, OwnPictureIsKeptAndPrintGivesThePreviewSheet) {
  // The page takes it as MYCAT.GRF, the name it is bound to; the headless
  // run has it so from the start.
  fs::create_directories(dir / "upload");
  makegrf("MYCAT.GRF");
  fs::copy_file(dir / "MYCAT.GRF", dir / "upload" / "mycat (1).grf");
  // Title, the first picture (BALLOON), PRINT (two up from START), LPT1.
  std::string keys = "now key space\nwait 100\nkey enter\nwait 100\nkey up\nkey up\nkey enter\n"
                     "wait 100\nkey enter\nwait 1000\n";
  support::writefile(dir / "headless.txt", headless(keys));
  auto r = support::tilven(dir, {"--headless", "--no-mouse", "--seed", "3", "--script", "headless.txt",
                                 "--lpt1", "out.prn"});
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(support::tool("printpreview", dir, {"out.prn", "sheet.png"}).status, 0);

  support::writefile(dir / "browser.txt", "add " + (dir / "upload" / "mycat (1).grf").string() +
                                              "\nreload\nhas MYCAT.GRF\n" + keys + "printed " +
                                              (dir / "sheet.png").string() + "\n");
  std::string report = browser("--no-mouse --seed=3", dir / "browser.txt", dir / "sheet.png");
  EXPECT_NE(report.find("\"has\":[\"MYCAT.GRF\"]"), std::string::npos) << report;
  EXPECT_NE(report.find("\"printed\":{\"differing\":0,\"name\":\"tilven-lpt1-1.png\"}"), std::string::npos)
      << report;
}

TEST_F(Browser, MousePuzzleFromTitleToBannerAndQuit) { play(true); }

// Add pictures: a photo becomes a PCX, a GRF saved twice by a browser keeps
// the name it is bound to, an empty file and a damaged PCX are refused with
// their reasons; a reload keeps exactly what was taken, and removing works.
TEST_F(Browser, AddPicturesTakesPhotosAndPlayablePicturesOnly) {
  fs::create_directories(dir / "upload");
  writephoto(dir / "upload" / "holiday.png");
  // A GRF of the player's own, bound to TOY.GRF, as a browser's second download.
  const std::vector<uint8_t> plain(320 * 240, 0);
  ASSERT_TRUE(pc::writeindexedpng((dir / "toy.png").string(), 320, 240, plain.data(), {0x0000AA}));
  // (All one colour, its squares look alike: written all the same, with status 1.)
  ASSERT_EQ(support::tool("grfmake", dir, {"--no-marks", "toy.png", "TOY.GRF"}).status, 1);
  fs::copy_file(dir / "TOY.GRF", dir / "upload" / "toy (1).grf");
  support::writefile(dir / "upload" / "empty.pcx", "");
  std::string parrot = support::readfile(dir / "PARROT.PCX");
  support::writefile(dir / "upload" / "broken.pcx", parrot.substr(0, 3000));

  std::string lines;
  for (const char* f : {"holiday.png", "toy (1).grf", "empty.pcx", "broken.pcx"})
    lines += "add " + (dir / "upload" / f).string() + "\n";
  support::writefile(dir / "browser.txt", lines + "mine\nreload\nmine\nhas HOLIDAY.PCX\nhas TOY.GRF\n");
  std::string report = browser("--no-mouse", dir / "browser.txt", dir / "none.png");
  EXPECT_NE(report.find("\"mine\":[\"HOLIDAY.PCX\",\"TOY.GRF\"]"), std::string::npos) << report;
  EXPECT_NE(report.find("\"has\":[\"HOLIDAY.PCX\",\"TOY.GRF\"]"), std::string::npos) << report;
  EXPECT_NE(report.find("{\"file\":\"empty.pcx\",\"why\":\"the file is empty\"}"), std::string::npos) << report;
  EXPECT_NE(report.find("{\"file\":\"broken.pcx\",\"why\":\"not a PCX picture the game can show"), std::string::npos)
      << report;

  // The same browser profile is not kept between runs: add, remove, reload.
  support::writefile(dir / "browser.txt", "add " + (dir / "upload" / "toy (1).grf").string() +
                                              "\nremove TOY.GRF\nreload\nmine\n");
  report = browser("--no-mouse", dir / "browser.txt", dir / "none.png");
  EXPECT_NE(report.find("\"mine\":[]"), std::string::npos) << report;
}

// Pictures added on the page play to the banner there: a photo, made into a
// PCX by the page, and a GRF of the player's own saved twice by a browser
// ("arch (1).grf", bound to ARCH.GRF). Each is the first of its kind in the
// picker. The headless program plays the same picture with the same seed and
// moves; the page's banner must be its screenshot.
TEST_F(Browser, AddedPhotoAndRenamedGrfPlayToTheBanner) {
  fs::create_directories(dir / "upload");
  writephoto(dir / "upload" / "beach.png");
  makegrf("ARCH.GRF");
  fs::copy_file(dir / "ARCH.GRF", dir / "upload" / "arch (1).grf");
  const std::string photo = "add " + (dir / "upload" / "beach.png").string() + "\n";

  // From the title: the first GRF in the picker, or PCX (two down from
  // START) and its first picture; then LEVEL, KID'S, START and the prompt.
  // The GRF's run also keeps the PCX the page makes of the photo, for the
  // headless program's run of the photo's puzzle.
  const std::string atkids = "wait 100\n" + tokids() + "key enter\nwait 100\nkey space\nwait 10\n";
  struct picture {
    const char* name;
    std::string adds, opening;
  } pictures[] = {
      {"ARCH.GRF", photo + "save BEACH.PCX " + (dir / "BEACH.PCX").string() + "\nadd " +
                       (dir / "upload" / "arch (1).grf").string() + "\n",
       "now key space\nwait 100\nkey enter\n"},
      {"BEACH.PCX", photo,
       "now key space\nwait 100\nkey enter\nwait 100\n" + plan::arrows(START, PCX) + "key enter\nwait 100\nkey enter\n"},
  };
  for (const picture& c : pictures) {
    SCOPED_TRACE(c.name);
    plan::board b = plan::scrambled(dir, seed, "V", 0, c.name);
    plan::player p(b, false);
    p.solve();
    ASSERT_TRUE(p.solved());
    const std::string moves = c.opening + atkids + p.lines() + "wait 20\n";
    support::writefile(dir / "headless.txt", headless(moves) + "shot banner.png\nwait 100\n");
    fs::remove(dir / "banner.png");
    support::tilven(dir, {"--headless", "--no-mouse", "--seed", std::to_string(seed), "--script", "headless.txt",
                          "--transcript", "t.txt"});
    const std::string transcript = support::readfile(dir / "t.txt");
    ASSERT_NE(transcript.find("\"LEVEL 1, SCORE 1000\""), std::string::npos) << transcript;
    ASSERT_TRUE(fs::exists(dir / "banner.png"));

    support::writefile(dir / "browser.txt", c.adds + moves + "banner\n");
    const std::string report = browser("--no-mouse --seed=" + std::to_string(seed), dir / "browser.txt", dir / "banner.png");
    EXPECT_NE(report.find("\"banner\":{\"differing\":0"), std::string::npos) << report;
  }
}

// The web app manifest's icons: a browser offers to install the page only
// with PNG icons of 192 and 512 pixels. Each icon it lists is in the site,
// kept offline by the service worker, and a PNG is of the size it is listed
// at.
TEST_F(Browser, ManifestIconsAreThereAtTheirSizesAndKeptOffline) {
  const std::string manifest = support::readfile(site / "manifest.webmanifest");
  const std::string worker = support::readfile(site / "sw.js");
  std::vector<std::string> pngsizes;
  for (size_t at = manifest.find("\"src\": \""); at != std::string::npos; at = manifest.find("\"src\": \"", at + 1)) {
    const size_t start = at + 8, end = manifest.find('"', start);
    const std::string name = manifest.substr(start, end - start);
    SCOPED_TRACE(name);
    const size_t sizesat = manifest.find("\"sizes\": \"", end) + 10;
    const std::string sizes = manifest.substr(sizesat, manifest.find('"', sizesat) - sizesat);
    EXPECT_TRUE(fs::exists(site / name));
    EXPECT_NE(worker.find("'" + name + "'"), std::string::npos) << "not kept offline";
    if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
    // The width and height from the PNG's header.
    const std::string png = support::readfile(site / name);
    ASSERT_GE(png.size(), 24u);
    auto be32 = [&](size_t i) {
      return static_cast<unsigned>(static_cast<uint8_t>(png[i])) << 24 | static_cast<uint8_t>(png[i + 1]) << 16 |
             static_cast<uint8_t>(png[i + 2]) << 8 | static_cast<uint8_t>(png[i + 3]);
    };
    EXPECT_EQ(std::to_string(be32(16)) + "x" + std::to_string(be32(20)), sizes);
    pngsizes.push_back(sizes);
  }
  for (const char* wanted : {"192x192", "512x512"})
    EXPECT_NE(std::find(pngsizes.begin(), pngsizes.end(), wanted), pngsizes.end()) << wanted;
}

// A game that ends on a fatal error shows its own message on the page and
// offers to play again: here no graphics adapter to be found.
TEST_F(Browser, FatalErrorShowsTheGamesMessageAndPlayAgain) {
  support::writefile(dir / "browser.txt", "ended\n");
  const std::string report = browser("--adapter=none", dir / "browser.txt", dir / "none.png", false);
  EXPECT_NE(report.find("\"ended\":{\"status\":1,\"shown\":true,\"message\":\"The game stopped: GRAPHICS ERROR : -2\","
                        "\"again\":true,\"playsAgain\":true}"),
            std::string::npos)
      << report;
}

// After one visit the page needs no network: a new build's worker takes
// over from the older one (only its cache is left, and the page comes from
// it), and loaded again offline, the game starts and a puzzle is played to
// its banner.
TEST_F(Browser, OfflineAfterOneVisitAPuzzleIsPlayed) { play(false, true); }

// A new build put up while the first visit's worker keeps the site: no cache
// holds the pages of two builds (that worker gives up), and the next visit
// keeps the new build, which then starts without the network.
TEST_F(Browser, ABuildPutUpWhileTheSiteIsKeptIsKeptWholeOnTheNextVisit) {
  support::writefile(dir / "browser.txt", "kept\nreload\noffline\nreload\nkept\n");
  std::string report = browser("", dir / "browser.txt", dir / "none.png", true, "", true);
  EXPECT_NE(report.find("\"kept\":[{\"page\":\"first\",\"controlled\":false,\"mixed\":[]},"
                        "{\"page\":\"next\",\"controlled\":true,\"mixed\":[]}]"),
            std::string::npos)
      << report;
}

// A finger's lines as the headless program's: a tap is a click whose press
// and release reach the driver together, so the game sees the release (a
// raw driver call); a drag is the pointer moving, then that release; a long
// press a right click where the finger is, a tap beside a menu a right click; the controls the buttons and
// keys they stand for; what the page alone can check is left out.
std::string byfinger(const std::string& lines) {
  std::istringstream in(lines);
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    std::string now;
    if (!w.empty() && w[0] == "now") {
      now = "now ";
      w.erase(w.begin());
    }
    if (w.empty()) continue;
    // As the page's driver waits for the game to be idle before each input.
    if (now.empty() && (w[0] == "tap" || w[0] == "beside" || w[0] == "hold" || w[0] == "drag" || w[0] == "control"))
      out += "wait 20\n";
    if (w[0] == "tap") {
      out += now + "mouse 4 " + w[1] + " " + w[2] + "\n";
    } else if (w[0] == "beside") {  // a tap beside a menu closes it
      out += "mouse 16\n";
    } else if (w[0] == "hold") {
      out += "move " + w[1] + " " + w[2] + "\nmouse 16\n";
    } else if (w[0] == "drag") {
      out += "move " + w[1] + " " + w[2] + "\nmove " + w[3] + " " + w[4] + "\nmouse 4 " + w[3] + " " + w[4] + "\n";
    } else if (w[0] == "control") {
      const char* as = w[1] == "right" ? "mouse 16" : w[1] == "middle" ? "mouse 64" : w[1] == "esc" ? "key esc" : "key v";
      out += std::string(as) + "\n";
    } else if (w[0] == "screen") {  // once the game waits for the player again
      out += "wait 3000\nshot " + w[1] + "\n";
    } else if (w[0] != "asks" && w[0] != "clear" && w[0] != "quit") {
      out += line + "\n";
    }
  }
  return out;
}

// A phone held either way, touch only: taps, drags through the menus (the
// picker, LEVEL, KID'S), the start, the view by the MIDDLE control, the menu
// by a long press closed by a tap beside it, the puzzle solved by taps, and
// after the banner a second puzzle left by the RIGHT control's menu and
// QUIT. The canvas matches the headless program at each screen; leaving
// asks first only while a puzzle is in play; the page's own controls stay
// off the picture.
TEST_F(Browser, TouchOnlyPhonePlaysThroughTheMenusInBothOrientations) {
  plan::board b = plan::scrambled(dir, seed, "V", 0);
  plan::player p(b, true);
  p.solve();
  ASSERT_TRUE(p.solved());
  const std::string first = plan::squareat(b, 0);
  std::string solve = p.lines();
  for (size_t at = 0; (at = solve.find("mouse 4 ", at)) != std::string::npos;) solve.replace(at, 8, "tap ");
  // A tune a tap cuts short ends at the end of a part: the screen after it
  // shows when the game has come to the menu.
  auto row = [](int y) { return " 319 " + std::to_string(y); };
  const std::string level = row(plan::mainrow(LEVEL)), kids = row(plan::levelrow(0)), start = row(plan::mainrow(START));
  // In the picker, from another file's row to TILVEN.GRF's.
  const std::string totilven = "drag" + row(pickerrow("FISH.GRF")) + row(pickerrow("TILVEN.GRF")) + "\n";
  std::string lines = "clear\nnow tap 319 200\nwait 100\nscreen picker.png\n" +
                      totilven + "tap" + level + "\ndrag" + row(plan::levelrow(2)) + kids + "\ntap" + start + "\n"
                      "tap " + first + "\nscreen start.png\nasks yes\n"
                      // The game lets 0.7 s pass after a view and drops what came
                      // meanwhile (in every backend); the page looks idle in that
                      // pause, so the long press waits it out as a player would.
                      "control middle\nscreen view.png\ntap 10 10\nwait 1000\n"
                      "hold 100 100\nscreen menu.png\nbeside 20 20\nwait 20\n" +
                      solve + "wait 20\nbanner\nnow tap 319 200\nwait 500\nscreen again.png\nasks no\nclear\n" +
                      totilven + "tap" + start + "\ntap " + first + "\nwait 20\n"
                      "control right\ntap" + row(plan::mainrow(QUIT)) + "\ntap" + row(exittodos) + "\nwait 100\nquit\n";
  std::string script = headless(byfinger(lines));
  // The banner is the headless screen at the browser's "banner" line.
  size_t at = script.find("banner\n");
  ASSERT_NE(at, std::string::npos);
  script.replace(at, 7, "shot banner.png\n");
  support::writefile(dir / "headless.txt", script);
  auto r = support::tilven(dir, {"--headless", "--seed", std::to_string(seed), "--script", "headless.txt",
                                 "--transcript", "t.txt"});
  ASSERT_EQ(r.status, 0);
  std::string transcript = support::readfile(dir / "t.txt");
  ASSERT_NE(transcript.find("\"LEVEL 1, SCORE 1000\""), std::string::npos) << transcript;
  ASSERT_NE(transcript.find(" exit 0"), std::string::npos);
  ASSERT_EQ(transcript.find("end of script"), std::string::npos) << "QUIT did not end the run: " << transcript.substr(transcript.size() - 2500);

  support::writefile(dir / "browser.txt", lines);
  for (const char* phone : {"390x844", "844x390"}) {
    SCOPED_TRACE(phone);
    std::string report = browser("--seed=" + std::to_string(seed), dir / "browser.txt", dir / "banner.png", true, phone);
    EXPECT_NE(report.find("\"banner\":{\"differing\":0"), std::string::npos) << report;
    EXPECT_NE(report.find("\"screens\":{\"picker.png\":0,\"start.png\":0,\"view.png\":0,\"menu.png\":0,\"again.png\":0}"), std::string::npos)
        << report;
    EXPECT_NE(report.find("\"asks\":[true,false]"), std::string::npos) << report;
    EXPECT_NE(report.find("\"exitStatus\":0"), std::string::npos) << report;
  }
}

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
  auto click = [](int y) {
    const std::string at = "319 " + std::to_string(y);
    return "press left " + at + "\nrelease left " + at + "\n";
  };
  const int lpt1 = plan::menurow(3, 0);  // the printer menu's first row
  const std::string stray = "stray click 319 150\n";
  const Case cases[] = {
      {"mouse", "--seed=41",
       "now key space\nwait 1500\nstray key a\n" + click(pickerrow("TILVEN.GRF")) + "stray key esc\n" +
           click(plan::mainrow(LEVEL)) + "stray key b\n" + click(plan::levelrow(0)) + click(plan::mainrow(START)) +
           "stray key c\n" + click(150) + "wait 500\nkey v\nwait 200\nstray key x\nwait 500\nkey esc\n"
           "stray key esc\n" + click(plan::mainrow(PRINT)) + "stray key d\n" + click(lpt1) +
           "stray key e\nwait 2000\n" + click(plan::mainrow(QUIT)) + "stray key f\n" + click(exittodos) + "quit\n"},
      {"keyboard", "--seed=41 --no-mouse",
       "now key space\nwait 100\n" + stray + topicture("TILVEN.GRF") + "key enter\nwait 100\n" + stray +
           plan::arrows(START, LEVEL) + "key enter\n" + stray + plan::arrows(startinglevel, 0) +
           "key enter\nkey enter\nwait 100\n" + stray + "key space\nwait 300\n" + stray +
           "key v\nwait 100\n" + stray + "key x\nwait 300\nkey esc\n" + stray +
           "key up\nkey up\nkey enter\nwait 100\n" + stray + "key enter\n" + stray +
           "wait 2000\n" + plan::arrows(PRINT, QUIT) + "key enter\n" + stray + "key enter\nquit\n"},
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

// A phone's first tap lifts the start veil and nothing more: the title is
// still up 2.5 s later. After QUIT the page shows the game's last screen
// (the text screen, cleared) in the picture's place, no play control, and
// Play again.
TEST_F(Browser, PhoneFirstTapLeavesTheTitleAndTheEndedPageHasNoPlayControls) {
  const fs::path title = dir / "title.txt";
  support::writefile(dir / "browser.txt", "wait 2500\ntranscript " + title.string() +
                                              "\nnow tap 319 200\nwait 1500\nbeside 20 20\ntap 319 " +
                                              std::to_string(plan::mainrow(QUIT)) + "\ntap 319 " +
                                              std::to_string(exittodos) + "\nended\n");
  std::string report = browser("--seed=41 --transcript=/t.txt", dir / "browser.txt", dir / "none.png", true, "390x844");
  const std::string seen = support::readfile(title);
  EXPECT_NE(seen.find("text "), std::string::npos) << seen;
  EXPECT_EQ(seen.find("\"* IMAGES \""), std::string::npos) << seen;
  EXPECT_NE(report.find("\"ended\":{\"status\":0,\"shown\":true,\"message\":null,\"again\":true,\"playsAgain\":true}"),
            std::string::npos) << report;
  EXPECT_NE(report.find("\"endedPage\":{\"text\":true,\"canvas\":false,\"textScreen\":\"\",\"controls\":0}"),
            std::string::npos) << report;
}

// Keys at a menu worked by the mouse do nothing, as in the game: the first
// one makes the page say why, once; its control then switches the game to
// the keyboard through the game's own menus, and keys take the game to QUIT.
TEST_F(Browser, KeyAtAMouseMenuShowsTheHintOnceAndItsControlSwitchesToKeys) {
  support::writefile(dir / "browser.txt", "now key space\nwait 1500\nstray key a\nhint\nstray key down\nhint\n"
                                          "click #tokeys\nwait 2000\nhint\nkey down\nkey down\nkey enter\nkey enter\nquit\n");
  std::string report = browser("--seed=41", dir / "browser.txt", dir / "none.png");
  EXPECT_NE(report.find("\"hint\":[{\"shown\":1,\"visible\":true},{\"shown\":1,\"visible\":true},"
                        "{\"shown\":1,\"visible\":false}]"),
            std::string::npos) << report;
  EXPECT_NE(report.find("\"exitStatus\":0"), std::string::npos) << report;
}

// A phone held upright (390x844, touch only): menu rows are 8 CSS pixels
// tall and MASTER's squares 43x32, so a fingertip lands up to 12 CSS pixels
// (about 19 screen pixels across, 14 down) off what it aims at. It slides to
// LEVEL and to MASTER from a row beside them, watching the loupe above the
// picture, and takes two corner squares at MASTER: one by a tap off its
// middle, one by a slide from the square beside it, which the loupe
// outlines before the finger lifts. The canvas matches the headless program.
TEST_F(Browser, UprightPhoneChoosesLevelMasterAndACornerSquareByFingertip) {
  plan::board b = plan::scrambled(dir, seed, "V", 4);
  auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  const int level = plan::mainrow(LEVEL), master = plan::levelrow(4), start = plan::mainrow(START);
  const int w = b.width * b.xscale, h = b.height;
  const int lastx = 8 * w + w / 2, lasty = 8 * h + h / 2;
  const std::string lines = "now tap 319 200\nwait 1500\nbeside 20 20\n"
                            "drag " + at(300, level + 14) + " " + at(319, level) + "\n"
                            "drag " + at(338, master - 14) + " " + at(319, master) + "\n"
                            "drag " + at(300, start + 14) + " " + at(319, start) + "\n"
                            "tap 319 200\nwait 20\n"
                            "tap " + at(lastx - 19, lasty - 14) + "\nwait 20\n"
                            "drag " + at(w + w / 2 - 10, h + h / 2 + 10) + " " + at(w / 2 + 19, h / 2 - 14) + "\n"
                            "screen master.png\n";
  support::writefile(dir / "headless.txt", headless(byfinger(lines)));
  auto r = support::tilven(dir, {"--headless", "--seed", std::to_string(seed), "--script", "headless.txt"});
  ASSERT_EQ(r.status, 0);
  ASSERT_TRUE(fs::exists(dir / "master.png"));

  support::writefile(dir / "browser.txt", lines);
  std::string report = browser("--seed=" + std::to_string(seed), dir / "browser.txt", dir / "none.png", true, "390x844");
  EXPECT_NE(report.find("\"screens\":{\"master.png\":0}"), std::string::npos) << report;
  const std::string menu = "{\"shown\":true,\"above\":true,\"square\":null}";
  EXPECT_NE(report.find("\"loupe\":[" + menu + "," + menu + "," + menu + ",{\"shown\":true,\"above\":true,\"square\":\"0,0\"}]"),
            std::string::npos) << report;
}

}  // namespace

namespace {

// A PNG of width x height pixels in one bit of grey, all black: a few
// kilobytes that claim a picture far larger than any the tools read.
void writebomb(const fs::path& path, uint32_t width, uint32_t height) {
  auto be32 = [](std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 255);
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string ihdr;
  be32(ihdr, width);
  be32(ihdr, height);
  ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter choice, no interlace
  const std::string row(1 + (width + 7) / 8, '\0');
  std::string raw;
  for (uint32_t y = 0; y < height; y++) raw += row;
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string idat(size, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(idat.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                      static_cast<uLong>(raw.size()), 9),
            Z_OK);
  idat.resize(size);
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", idat);
  chunk(png, "IEND", "");
  ASSERT_TRUE(support::writefile(path, png));
}

// Nine additions of the same photo, a second photo of the same name and a
// 15000 x 15000 PNG: the page keeps all ten under free names and says so,
// refuses the huge one from its header at once with grfmake's own reason,
// and its controls stay where they were; a removed picture can be put back.
TEST_F(Browser, ClashesAndAHugePhotoLeaveEveryControlInPlace) {
  fs::create_directories(dir / "upload/a");
  fs::create_directories(dir / "upload/b");
  writephoto(dir / "upload/a/rose.png");
  const std::vector<uint8_t> plain(200 * 150, 0);
  ASSERT_TRUE(pc::writeindexedpng((dir / "upload/b/rose.png").string(), 200, 150, plain.data(), {0xAA0000}));
  writebomb(dir / "upload/bomb.png", 15000, 15000);
  const support::outcome tool = support::tool("grfmake", dir, {(dir / "upload/bomb.png").string(), "B.PCX"});
  EXPECT_EQ(tool.status, 2);
  const std::string reason =
      "the picture is 15000 x 15000 pixels; grfmake reads pictures of up to 16384 pixels a side and 25 million in all";
  EXPECT_NE(tool.err.find(reason), std::string::npos) << tool.err;

  std::string lines = "viewport 1280 800\nplaces\n";
  for (int i = 0; i < 9; i++) lines += "add " + (dir / "upload/a/rose.png").string() + "\nplaces\n";
  lines += "add " + (dir / "upload/bomb.png").string() + "\nplaces\n";
  lines += "add " + (dir / "upload/b/rose.png").string() + "\nplaces\nmine\n";
  lines += "remove ROSE.PCX\nplaces\nclick #minelist .mine[data-name=\"ROSE.PCX\"] button\nwait 500\nmine\nhas ROSE.PCX\n";
  support::writefile(dir / "browser.txt", lines);
  const std::string report = browser("--no-mouse", dir / "browser.txt", dir / "none.png");
  EXPECT_EQ(report.find("controls moved"), std::string::npos) << report;
  EXPECT_NE(report.find("\"panelOverflow\":false"), std::string::npos) << report;
  EXPECT_NE(report.find("\"mine\":[\"ROSE.PCX\",\"ROSE1.PCX\",\"ROSE2.PCX\",\"ROSE3.PCX\",\"ROSE4.PCX\",\"ROSE5.PCX\","
                        "\"ROSE6.PCX\",\"ROSE7.PCX\",\"ROSE8.PCX\",\"ROSE9.PCX\"]"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\"has\":[\"ROSE.PCX\"]"), std::string::npos) << report;
  EXPECT_NE(report.find("{\"file\":\"bomb.png\",\"why\":\"" + reason + "\"}"), std::string::npos) << report;
  // The huge one is the tenth addition: refused in under half a second.
  const size_t at = report.find("\"addMs\":[");
  ASSERT_NE(at, std::string::npos) << report;
  std::istringstream times(report.substr(at + 9));
  std::vector<long> ms;
  for (long t; times >> t;) {
    ms.push_back(t);
    if (times.peek() != ',') break;
    times.get();
  }
  ASSERT_GE(ms.size(), 10u) << report;
  EXPECT_LT(ms[9], 500) << report;
}

}  // namespace

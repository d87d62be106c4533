// What the program reads and writes at its edges: special files never hang
// it, no output destroys an input or is left half-written, and a failed
// output is one line on standard error and exit status 4.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/pcxkit.h"
#include "support/files.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

// A hang ends after a minute as status -1 instead of holding up the tests;
// fsize, when given, is a disk that fills up under the run.
support::outcome runlimited(const fs::path& dir, const std::vector<std::string>& args, long fsize = -1) {
  return support::tilven(dir, args, {60, fsize});
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

TEST(SpecialFiles, AFifoNamedLikeThePictureIsRefusedWithoutBlocking) {
  support::scratch dir("fifo");
  fs::copy_file(fs::path(TILVEN_IMAGES_DIR) / "BALLOON.GRF", dir / "BALLOON.GRF");
  ASSERT_EQ(mkfifo((dir / "TILVEN.GRF").c_str(), 0644), 0);
  // Esc in the picker keeps TILVEN.GRF, whose open test must not wait for a
  // writer: the picture counts as missing and the picker comes again.
  support::writefile(dir / "s.txt", "key space\nwait 100\nkey esc\nwait 100\n");
  auto r = runlimited(dir.path(), {"--headless", "--no-mouse", "--script", "s.txt", "--transcript", "t.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(support::readfile(dir / "t.txt").find("end of script"), std::string::npos);

  // The same for every other open of a picture.
  errno = 0;
  EXPECT_EQ(pc::openregular((dir / "TILVEN.GRF").c_str()), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(pc::openregular(dir.path().c_str()), nullptr);
  EXPECT_EQ(errno, EISDIR);
  uint8_t palette[64];
  EXPECT_NE(pcx_getfilepalette(pcxEGA_640x350x16, (dir / "TILVEN.GRF").c_str(), palette), 0);
}

TEST(OutputsAndInputs, AnOutputNamingTheScriptIsRefusedBeforeAnythingIsWritten) {
  support::scratch dir("overinput");
  const std::string script = "wait 100\nshot s.txt\n";
  support::writefile(dir / "s.txt", script);
  ASSERT_EQ(link((dir / "s.txt").c_str(), (dir / "alias.txt").c_str()), 0);
  const std::vector<std::vector<std::string>> lines = {
      {"--transcript", "s.txt"}, {"--screenshot", "alias.txt"}, {"--wav", "./s.txt"},
      {"--lpt1", "s.txt"},       {}};  // the last: the script's own shot line
  for (const auto& extra : lines) {
    std::vector<std::string> args = {"--headless", "--script", "s.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = runlimited(dir.path(), args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("would write over the script s.txt"), std::string::npos) << r.err;
    EXPECT_EQ(support::readfile(dir / "s.txt"), script);
  }
}

// Two outputs that name one file, or an output that names a picture being
// played, would lose a file: refused like an output over the script, before
// anything is written. Devices, two printers adding to one file and two shot
// lines of one name are not.
TEST(OutputsAndInputs, OutputsThatNameEachOtherOrAPictureAreRefused) {
  support::scratch dir("apart");
  const std::string cat = support::readfile(fs::path(TILVEN_IMAGES_DIR) / "CAT2.GRF");
  support::writefile(dir / "CAT2.GRF", cat);
  fs::create_directory(dir / "pics");
  support::writefile(dir / "pics/LAKE.GRF", cat);
  ASSERT_EQ(link((dir / "pics/LAKE.GRF").c_str(), (dir / "lake.png").c_str()), 0);
  support::writefile(dir / "s.txt", "wait 100\n");
  support::writefile(dir / "shot.txt", "wait 100\nshot t.txt\n");
  support::writefile(dir / "twice.txt", "wait 100\nshot a.png\nwait 100\nshot a.png\n");
  struct apartcase {
    std::vector<std::string> args;
    const char* refusal;  // nullptr: the run goes ahead
  };
  const apartcase cases[] = {
      {{"--screenshot", "x", "--wav", "x"}, "--screenshot x and --wav x name the same file"},
      {{"--transcript", "y", "--wav", "./y"}, "--transcript y and --wav ./y name the same file"},
      {{"--script", "shot.txt", "--transcript", "t.txt"}, "--transcript t.txt and shot.txt:2: shot t.txt name the same file"},
      {{"--screenshot", "x", "--lpt1", "x"}, "--screenshot x and --lpt1 x name the same file"},
      {{"--screenshot", "CAT2.GRF"}, "--screenshot CAT2.GRF would write over the picture CAT2.GRF being played"},
      {{"--pictures", "pics", "--wav", "lake.png"}, "--wav lake.png would write over the picture LAKE.GRF being played"},
      {{"--pictures", "pics", "--screenshot", "CAT2.GRF"}, nullptr},  // not in the folder played
      {{"--lpt1", "p", "--lpt2", "p"}, nullptr},
      {{"--screenshot", "/dev/null", "--wav", "/dev/null"}, nullptr},
      {{"--script", "twice.txt"}, nullptr},
  };
  for (const apartcase& c : cases) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (std::find(args.begin(), args.end(), "--script") == args.end()) args.insert(args.end(), {"--script", "s.txt"});
    auto r = runlimited(dir.path(), args);
    if (!c.refusal) {
      EXPECT_NE(r.status, 2) << args[2] << " " << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 2) << c.refusal;
    EXPECT_EQ(r.err, std::string("tilven: ") + c.refusal + "\nTry 'tilven --help' for the options.\n");
    EXPECT_FALSE(fs::exists(dir / "x"));
    EXPECT_FALSE(fs::exists(dir / "y"));
    EXPECT_FALSE(fs::exists(dir / "t.txt"));
    EXPECT_EQ(support::readfile(dir / "CAT2.GRF"), cat);
    EXPECT_EQ(support::readfile(dir / "pics/LAKE.GRF"), cat);
  }
}

TEST(OutputsAndInputs, ABadScriptLeavesTheTranscriptOfTheLastRunAlone) {
  support::scratch dir("badscript");
  support::writefile(dir / "bad.txt", "key enter\nwiggle\n");
  support::writefile(dir / "t.txt", "0.000 exit 0\n");
  auto r = runlimited(dir.path(), {"--headless", "--script", "bad.txt", "--transcript", "t.txt", "--wav", "w.wav"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(support::readfile(dir / "t.txt"), "0.000 exit 0\n");
  EXPECT_FALSE(fs::exists(dir / "w.wav"));
}

// Each output that cannot be written: one line naming the file and the
// cause, the run ends as it would have, and the status is 4.
TEST(FailedOutputs, SayWhichFileAndWhyAndEndWithStatusFour) {
  support::scratch dir("failed");
  support::writefile(dir / "plain", "a file, not a folder\n");
  fs::create_directory(dir / "folder.png");
  support::writefile(dir / "s.txt", "wait 500\n");
  support::writefile(dir / "shot.txt", "wait 500\nshot /dev/full\n");
  struct failcase {
    std::vector<std::string> args;
    std::string line;
  };
  const failcase cases[] = {
      {{"--screenshot", "/dev/full"}, "tilven: cannot write the screenshot /dev/full: No space left on device"},
      {{"--screenshot", "plain/end.png"}, "tilven: cannot write the screenshot plain/end.png: Not a directory"},
      {{"--screenshot", "folder.png"}, "tilven: cannot write the screenshot folder.png: Is a directory"},
      {{"--transcript", "/dev/full"}, "tilven: cannot write the transcript /dev/full: No space left on device"},
      {{"--transcript", "no/such/dir/t"}, "tilven: cannot write the transcript no/such/dir/t: No such file"},
      {{"--wav", "/dev/full"}, "tilven: cannot write the sound file /dev/full: No space left on device"},
      {{"--wav", "no/such/dir/w.wav"}, "tilven: cannot write the sound file no/such/dir/w.wav: No such file"},
  };
  for (const failcase& c : cases) {
    std::vector<std::string> args = {"--headless", "--script", "s.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = runlimited(dir.path(), args);
    EXPECT_EQ(r.status, 4) << c.line;
    auto err = support::lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_EQ(err[0].rfind(c.line, 0), 0u) << err[0];
  }
  auto r = runlimited(dir.path(), {"--headless", "--script", "shot.txt", "--transcript", "t.txt"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "tilven: cannot write the screenshot /dev/full: No space left on device\n");
  // The run went on to its end, and the transcript says how it ended.
  std::string t = support::readfile(dir / "t.txt");
  EXPECT_NE(t.find("end of script\n"), std::string::npos);
  EXPECT_NE(t.find("exit 4\n"), std::string::npos);
}

// A disk that fills up while the screenshot, a shot line or the WAV file is
// written leaves the file that was there before as it was.
TEST(FailedOutputs, AnExistingFileIsNeverLeftHalfWritten) {
  support::scratch dir("full");
  const std::string old = "an older file, left whole\n";
  support::writefile(dir / "s.txt", "wait 3000\nshot mid.png\nwait 1000\n");
  for (const char* name : {"end.png", "mid.png", "w.wav"}) support::writefile(dir / name, old);
  auto r = runlimited(dir.path(), {"--headless", "--script", "s.txt", "--screenshot", "end.png", "--wav", "w.wav"},
                      1000);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(count(r.err, "File too large"), 3u) << r.err;
  for (const char* name : {"end.png", "mid.png", "w.wav"}) EXPECT_EQ(support::readfile(dir / name), old) << name;
  for (const auto& entry : fs::directory_iterator(dir.path()))  // no temporary file left behind
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  // Written whole when there is room, keeping the old file's rights.
  fs::permissions(dir / "end.png", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  r = runlimited(dir.path(), {"--headless", "--script", "s.txt", "--screenshot", "end.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(support::readfile(dir / "end.png").compare(1, 3, "PNG"), 0);
  EXPECT_EQ(fs::status(dir / "end.png").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Transcript, AFileNameCannotForgeLines) {
  support::scratch dir("forged");
  const std::string name = "A\n0.000 exit 0\n.GRF";
  fs::copy_file(fs::path(TILVEN_IMAGES_DIR) / "BALLOON.GRF", dir / name);
  // Listed by the picker, chosen, and shown on the message line as it is
  // drawn (as a copy under another name it then fails the GRF tests). The
  // game shows stand-ins for such bytes; whatever text is drawn, each event
  // stays one line of the transcript (the quoting itself: TranscriptQuoting).
  support::writefile(dir / "s.txt", "key space\nwait 100\nkey enter\nwait 100\nkey enter\nwait 100\n");
  auto r = runlimited(dir.path(), {"--headless", "--no-mouse", "--script", "s.txt", "--transcript", "t.txt"});
  EXPECT_NE(r.status, -1);
  std::string t = support::readfile(dir / "t.txt");
  size_t exits = 0;
  for (const std::string& line : support::lines(t)) {
    size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    EXPECT_EQ(line.find_first_not_of("0123456789."), blank) << line;
    exits += line.compare(blank + 1, 5, "exit ") == 0;
  }
  EXPECT_EQ(exits, 1u) << t;
}

TEST(Script, ALongWaitCostsNoMoreThanAShortOne) {
  support::scratch dir("longwait");
  support::writefile(dir / "s.txt", "wait 86400000\nkey space\n");
  auto r = runlimited(dir.path(), {"--headless", "--no-mouse", "--script", "s.txt", "--transcript", "t.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = support::lines(support::readfile(dir / "t.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_GE(std::stod(lines.back()), 86400000.0);
}

}  // namespace

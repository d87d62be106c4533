// How a run ends when it is told to: SIGINT, SIGTERM and SIGHUP write the
// outputs as any other end does and give 128 + the signal; SIGKILL, which
// cannot be caught, leaves no temporary file behind; and a WAV that would
// pass what the format holds is refused before the run starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

// The files a run left behind that are not among its outputs: temporary
// files of its own naming (.NAME.tmpPID-N).
std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp") != std::string::npos) found.push_back(e.path().filename());
  return found;
}

uint32_t le32(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
         static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// A whole WAV file: its header's sizes agree with its length.
void expectwholewav(const fs::path& path) {
  std::string wav = support::readfile(path);
  ASSERT_GT(wav.size(), 44u) << path;
  EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
  EXPECT_EQ(le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(le32(wav, 40), wav.size() - 44);
}

// A headless run whose script ends with half an hour of waiting: once the
// transcript says the script ran out, the end renders that half hour of
// sound into the WAV file (about 160 MB), which takes long enough for a
// signal to arrive meanwhile. Returns the run, still going.
support::background startlongwav(const support::scratch& dir) {
  dir.addpicture("TILVEN.GRF");
  support::writefile(dir / "s.txt", "wait 1000\nkey space\nwait 1800000\n");
  support::background run = support::start(
      dir, {TILVEN_EXE, "--headless", "--no-mouse", "--script", "s.txt", "--wav", "w.wav", "--screenshot", "s.png",
            "--transcript", "t.txt"},
      "out.txt");
  for (int i = 0; i < 20000; i++) {
    if (support::readfile(dir / "t.txt").find("end of script") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return run;
}

TEST(Signals, EndTheRunWithItsOutputsAndTheSignalsStatus) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    support::scratch dir("signal");
    support::background run = startlongwav(dir);
    ASSERT_GT(run.pid, 0);
    kill(run.pid, signal);
    EXPECT_EQ(run.end(60000), 128 + signal) << support::readfile(dir / "out.txt");
    EXPECT_TRUE(fs::exists(dir / "s.png"));
    expectwholewav(dir / "w.wav");
    EXPECT_NE(support::readfile(dir / "t.txt").find("exit " + std::to_string(128 + signal) + "\n"), std::string::npos);
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
  }
}

TEST(Signals, AKilledRunLeavesNoTemporaryFileAndTheNextRunClearsOldOnes) {
  support::scratch dir("killed");
  support::background run = startlongwav(dir);
  ASSERT_GT(run.pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well into the WAV file
  const int pid = run.pid;
  kill(pid, SIGKILL);
  run.end(10000);
  EXPECT_EQ(temporaries(dir), std::vector<std::string>{});

  // What a run killed where the temporary file had to be named left: the
  // next output to the same file clears it, but not one of a run still going.
  const std::string dead = ".w.wav.tmp" + std::to_string(pid) + "-0";
  const std::string live = ".w.wav.tmp" + std::to_string(getpid()) + "-0";
  // Names like a temporary file but not made by a run: they stay.
  const std::vector<std::string> others = {dead + "-my-backup-copy", ".w.wav.tmp" + std::to_string(pid) + "-",
                                           ".w.wav.tmp" + std::to_string(pid) + "-1x", ".w.wav.tmp-" + std::to_string(pid) + "-0"};
  support::writefile(dir / dead, "left");
  support::writefile(dir / live, "going");
  for (const std::string& other : others) support::writefile(dir / other, "precious\n");
  support::writefile(dir / "short.txt", "wait 10\n");
  auto r = support::tilven(dir, {"--headless", "--script", "short.txt", "--wav", "w.wav"}, {60});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir / dead));
  EXPECT_TRUE(fs::exists(dir / live));
  for (const std::string& other : others) EXPECT_EQ(support::readfile(dir / other), "precious\n") << other;
}

// A transcript going to a pipe whose reader takes nothing: the run blocks
// writing it, and one SIGTERM still ends the run whole, with the screenshot
// and the WAV written and the transcript given up with one line.
TEST(Signals, OneSignalEndsARunBlockedOnAStalledTranscript) {
  support::scratch dir("stalled");
  dir.addpicture("TILVEN.GRF");
  std::string script = "wait 1000\nkey space\nwait 200\n";
  for (int i = 0; i < 3000; i++) script += "key enter\nwait 10\nkey esc\nwait 10\n";
  support::writefile(dir / "s.txt", script);
  ASSERT_EQ(::mkfifo((dir / "t").c_str(), 0600), 0);
  // A reader that never reads: the pipe fills and the writer blocks.
  const int reader = ::open((dir / "t").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  support::background run = support::start(
      dir, {TILVEN_EXE, "--headless", "--no-mouse", "--script", "s.txt", "--transcript", "t", "--screenshot", "s.png",
            "--wav", "w.wav"},
      "out.txt");
  ASSERT_GT(run.pid, 0);
  int queued = 0;
  for (int i = 0; i < 400 && queued < 60000; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ::ioctl(reader, FIONREAD, &queued);
  }
  ASSERT_GE(queued, 60000) << "the transcript never filled its pipe";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_FALSE(run.ended());
  kill(run.pid, SIGTERM);
  const int status = run.end(5000);
  ::close(reader);
  const std::string out = support::readfile(dir / "out.txt");
  EXPECT_EQ(status, 128 + SIGTERM) << out;
  EXPECT_TRUE(fs::exists(dir / "s.png"));
  expectwholewav(dir / "w.wav");
  EXPECT_NE(out.find("tilven: cannot write the transcript t: its reader took nothing more"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
}

// The start of a shell script that runs a window game on a virtual X
// display of its own ($X, the display's server).
const char* const onxvfb =
    "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.log &\n"
    "X=$!\n"
    "for i in $(seq 1 100); do [ -s display ] && break; sleep 0.1; done\n"
    "export DISPLAY=:$(cat display) SDL_AUDIODRIVER=dummy\n";

// In a window, on a virtual X display: the same, in real time.
TEST(Signals, EndAWindowedRunWithItsOutputs) {
  if (!support::installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  support::scratch dir("windowsignal");
  dir.addpicture("TILVEN.GRF");
  support::writefile(dir / "s.txt", "wait 600000\n");
  support::writefile(dir / "run.sh",
                     std::string(onxvfb) + "'" TILVEN_EXE "' --scale 1 --no-mouse --script s.txt --wav w.wav --screenshot s.png "
                     "--transcript t.txt &\n"
                     "G=$!\n"
                     "for i in $(seq 1 200); do grep -q text t.txt 2>/dev/null && break; sleep 0.05; done\n"
                     "sleep 0.5\n"
                     "kill -HUP $G\n"
                     "wait $G\n"
                     "echo $? > status\n"
                     "kill $X\n");
  ASSERT_EQ(support::shell(dir, "timeout 60 sh run.sh >log.txt 2>&1").status, 0) << support::readfile(dir / "log.txt");
  EXPECT_EQ(support::readfile(dir / "status"), std::to_string(128 + SIGHUP) + "\n") << support::readfile(dir / "log.txt");
  EXPECT_TRUE(fs::exists(dir / "s.png"));
  expectwholewav(dir / "w.wav");
  EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
}

// The X server goes away under a window game: the run ends at once as a
// hangup ends it (screenshot and WAV written, one line, status 129) and
// never spins on the dead connection.
TEST(Signals, ALostDisplayEndsTheRunWhole) {
  if (!support::installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  support::scratch dir("lostdisplay");
  dir.addpicture("TILVEN.GRF");
  support::writefile(dir / "s.txt", "wait 600000\n");
  support::writefile(dir / "run.sh",
                     std::string(onxvfb) + "( '" TILVEN_EXE "' --scale 1 --no-mouse --script s.txt --wav w.wav --screenshot s.png "
                     "--transcript t.txt 2>err & echo $! >game; wait $!; echo $? >status ) &\n"
                     "for i in $(seq 1 200); do grep -q text t.txt 2>/dev/null && break; sleep 0.05; done\n"
                     "sleep 0.5\n"
                     "kill $X\n"
                     // Ended within two seconds, or still there (and ended here).
                     "for i in $(seq 1 20); do [ -s status ] && break; sleep 0.1; done\n"
                     "[ -s status ] || { kill -9 $(cat game); sleep 0.2; echo running >status; }\n"
                     "wait\n");
  ASSERT_EQ(support::shell(dir, "timeout 60 sh run.sh >log.txt 2>&1").status, 0) << support::readfile(dir / "log.txt");
  EXPECT_EQ(support::readfile(dir / "status"), std::to_string(128 + SIGHUP) + "\n") << support::readfile(dir / "err");
  EXPECT_EQ(support::readfile(dir / "err"), "tilven: the display went away; the run ends\n");
  EXPECT_TRUE(fs::exists(dir / "s.png"));
  expectwholewav(dir / "w.wav");
  EXPECT_NE(support::readfile(dir / "t.txt").find("exit 129\n"), std::string::npos);
}

TEST(Wav, ARunLongerThanTheFormatHoldsIsRefusedBeforeItStarts) {
  support::scratch dir("longwav");
  // 13 hours 53 minutes of waits: the format holds 13 hours 31 minutes.
  support::writefile(dir / "s.txt", "wait 86400000\n");
  support::writefile(dir / "t.txt", "wait 50000000\n");
  for (const char* script : {"s.txt", "t.txt"}) {
    auto r = support::tilven(dir, {"--headless", "--script", script, "--wav", "w.wav", "--screenshot", "s.png"}, {60});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("--wav w.wav: the script waits"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a WAV file holds at most 13 hours 31 minutes"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "w.wav"));
    EXPECT_FALSE(fs::exists(dir / "s.png"));
  }
}

// A script line quoted in a message cannot work the terminal: its control
// bytes are shown as the transcript shows them.
TEST(Messages, ControlBytesFromAScriptAreEscaped) {
  support::scratch dir("controls");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"key \x1b]0;PWNED\x07\n", "unknown key '\\x1B]0;PWNED\\x07'"},
      {"wiggle\x1b[2J\n", "unknown line 'wiggle\\x1B[2J'"},
      {"type a\x01\n", "cannot type the character '\\x01'"},
      // U+009B, the C1 control sequence introducer, and U+009D in UTF-8.
      {"key \xC2\x9B" "2J\xC2\x9D" "0;X\n", "unknown key '\\xC2\\x9B2J\\xC2\\x9D0;X'"},
  };
  for (const auto& [line, message] : cases) {
    support::writefile(dir / "s.txt", line);
    auto r = support::tilven(dir, {"--headless", "--script", "s.txt"}, {60});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    for (char c : r.err) EXPECT_FALSE((c > 0 && c < 0x20 && c != '\n') || c == 0x7f) << r.err;
    EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos) << r.err;
  }
  // A failed output names its file the same way.
  support::writefile(dir / "s.txt", "shot no/such\x1b]0;X\x07.png\n");
  auto r = support::tilven(dir, {"--headless", "--script", "s.txt"}, {60});
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.err.find("no/such\\x1B]0;X\\x07.png"), std::string::npos) << r.err;
}

}  // namespace

// Where printer bytes go, and that a target which cannot take them never
// stops the game.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/printer.h"
#include "support/files.h"

namespace {

constexpr int statustimeout = 0x01;
constexpr int statusready = 0x90;

using support::readfile;

void sendtext(const std::string& s, int port) {
  for (unsigned char c : s) biosprint(0, c, port);
}

class PrinterPorts : public ::testing::Test {
 protected:
  void TearDown() override {
    pc::setprintertarget(0, "/dev/null");
    pc::setprintertarget(1, "/dev/null");
  }
  std::string file(const char* name) { return (dir / name).string(); }
  // A FIFO as printer 0, standing in for a device; returns the reader's end,
  // opened without waiting for a writer, or -1.
  int fifoprinter(const char* name) {
    std::string fifo = file(name);
    if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    pc::setprintertarget(0, fifo);
    return reader;
  }
  support::scratch dir{"ports"};
};

TEST_F(PrinterPorts, FileTargetIsCreatedAndAppendedTo) {
  std::string f = file("port.prn");
  {
    std::ofstream out(f);
    out << "before\n";
  }
  pc::setprintertarget(0, f);
  EXPECT_EQ(biosprint(2, 0, 0), statusready);
  sendtext("dump\f", 0);
  EXPECT_EQ(readfile(f), "before\ndump\f");

  std::string g = file("new.prn");
  pc::setprintertarget(1, g);
  EXPECT_EQ(biosprint(0, 'x', 1), statusready);
  biosprint(0, '\n', 1);
  EXPECT_EQ(readfile(g), "x\n");
}

TEST_F(PrinterPorts, BytesBeforeAFeedReachTheFileAtTheLatestAtExit) {
  // Writer threads of earlier tests may still be about: the child starts
  // afresh, so it must find the same file name by itself.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string f = "/tmp/tilvenexit-" +
                        std::to_string(std::hash<std::string>()(TILVEN_BINARY_DIR)) + ".prn";
  std::remove(f.c_str());
  EXPECT_EXIT(
      {
        pc::setprintertarget(0, f);
        sendtext("no feed yet", 0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(readfile(f), "no feed yet");
  std::remove(f.c_str());
}

TEST_F(PrinterPorts, UnusableTargetsLoseTheBytesQuietly) {
  std::string fifo = file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : {std::string("/nonexistent-dir/lpt"), fifo}) {
    pc::setprintertarget(0, target);
    for (int i = 0; i < 100000; ++i) {
      ASSERT_NE(biosprint(0, i & 0xFF, 0) & statustimeout, 0) << target;
    }
    EXPECT_NE(biosprint(2, 0, 0) & statustimeout, 0) << target;
  }
}

TEST_F(PrinterPorts, PortsBeyondTheSecondTimeOut) {
  for (int port : {-1, 2, 3}) {
    EXPECT_NE(biosprint(0, 'a', port) & statustimeout, 0) << port;
    EXPECT_NE(biosprint(2, 0, port) & statustimeout, 0) << port;
  }
}

TEST_F(PrinterPorts, SlowDeviceGetsEveryByteWithoutHoldingUpTheSender) {
  // A pipe stands in for a device: it takes only so much before its reader
  // catches up, as a printer does.
  int reader = fifoprinter("slow");
  ASSERT_GE(reader, 0);
  std::string sent;
  for (int i = 0; i < 300000; ++i) sent.push_back(static_cast<char>('A' + i % 26));
  for (unsigned char c : sent) ASSERT_EQ(biosprint(0, c, 0), statusready);
  // Only now does anyone read: the sender did not wait for it.
  std::string got;
  char buf[65536];
  while (got.size() < sent.size()) {
    pollfd p{reader, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 5000), 0) << "device stalled after " << got.size() << " bytes";
    ssize_t n = read(reader, buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, sent);
  close(reader);
}

TEST_F(PrinterPorts, DeviceThatGoesAwayCostsOnlyTheBytes) {
  int reader = fifoprinter("gone");
  ASSERT_GE(reader, 0);
  biosprint(0, 'a', 0);
  close(reader);
  // The writer finds the reader gone (no SIGPIPE ends the program); from
  // then on the port reports a time-out.
  int status = statusready;
  for (int i = 0; i < 2000 && !(status & statustimeout); ++i) {
    status = biosprint(0, 'b', 0);
    usleep(1000);
  }
  EXPECT_NE(status & statustimeout, 0);
}

}  // namespace

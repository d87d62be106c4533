// The BIOS printer service for LPT1 and LPT2. Each port sends its bytes to a
// file or device: the one set with --lpt1/--lpt2 (or setprintertarget), else
// the system's parallel port device. A target that cannot take the bytes
// loses them, as a printer that times out would, and the game goes on.
//
// A file takes bytes at once and is written directly. A device or pipe may
// take them as slowly as the printer prints, so it gets a writer thread of
// its own and the game only ever appends to a queue.
#include "platform/printer.h"
#include "platform/private/transcript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/private/backend.h"

namespace {

// BIOS printer status bits.
constexpr int statustimeout = 0x01;
constexpr int statusioerror = 0x08;
constexpr int statusselected = 0x10;
constexpr int statusnotbusy = 0x80;
constexpr int statusready = statusnotbusy | statusselected;
constexpr int statusfailed = statustimeout | statusioerror;

constexpr int portcount = 2;
constexpr size_t filebuffersize = 4096;
// More than a hundred whole-screen dumps; a printer this far behind is not
// taking anything, and further bytes vanish.
constexpr size_t queuelimit = 4u << 20;
// At the end of the program a device gets this long without progress to take
// the rest of a printout.
constexpr auto exitpatience = std::chrono::seconds(3);

// What a slow target's writer thread shares with the game.
struct printerqueue {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<unsigned char> bytes;
  bool failed = false;
  int error = 0;  // errno of the write that failed
  bool closing = false;
  bool writing = false;
  int fd = -1;
};

struct printerport {
  std::optional<std::string> target;  // set by setprintertarget (--lpt1/--lpt2); else the device
  bool opened = false;                // opening was tried (once, lazily)
  bool failed = false;                // the target cannot take bytes: they vanish
  std::string named;                  // the path the user named, empty for the default device
  bool reported = false;              // its first failure has been told
  int fd = -1;                        // a file, written directly
  std::vector<unsigned char> buffer;  // of that file
  std::shared_ptr<printerqueue> queue;  // a device or pipe, written by its own thread
  unsigned long sent = 0;             // bytes the program has sent it, taken or not
};

printerport ports[portcount];
bool exitflushregistered = false;

const char* const defaultdevices[portcount] = {"/dev/lp0", "/dev/lp1"};

void writerloop(std::shared_ptr<printerqueue> q) {
  std::unique_lock<std::mutex> hold(q->lock);
  for (;;) {
    q->changed.wait(hold, [&q] { return !q->bytes.empty() || q->closing; });
    if (q->bytes.empty()) break;
    unsigned char chunk[1024];
    size_t n = 0;
    while (n < sizeof chunk && !q->bytes.empty()) {
      chunk[n++] = q->bytes.front();
      q->bytes.pop_front();
    }
    q->writing = true;
    hold.unlock();
    size_t done = 0;
    bool ok = true;
    ssize_t w = 0;
    while (done < n) {
      w = ::write(q->fd, chunk + done, n - done);
      if (w > 0) {
        done += static_cast<size_t>(w);
      } else if (w < 0 && errno == EINTR) {
        continue;
      } else {
        ok = false;
        break;
      }
    }
    int error = errno;
    hold.lock();
    q->writing = false;
    if (!ok) {
      q->failed = true;
      q->error = w == 0 ? EAGAIN : error;
      q->bytes.clear();
    }
    q->changed.notify_all();
    if (!ok) break;
  }
  ::close(q->fd);
  q->fd = -1;
}

// A target the user named says once why it takes no bytes; the game goes on
// as with a printer that has timed out. The system's own devices stay quiet.
void reportfailure(printerport& p, int error) {
  if (p.named.empty() || p.reported) return;
  p.reported = true;
  int port = static_cast<int>(&p - ports) + 1;
  const char* cause = error == ENXIO   ? "no program reads from it"
                      : error == EAGAIN ? "it takes no more bytes"
                                        : std::strerror(error);
  std::fprintf(stderr, "tilven: cannot print to LPT%d, %s: %s\n", port, pc::escapemessage(p.named).c_str(), cause);
}

// Tells a failure of the writer thread once the game notices it.
void reportqueue(printerport& p, const printerqueue& q) {
  if (q.failed) reportfailure(p, q.error);
}

void flushfile(printerport& p) {
  size_t done = 0;
  while (p.fd >= 0 && !p.failed && done < p.buffer.size()) {
    ssize_t n = ::write(p.fd, p.buffer.data() + done, p.buffer.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      p.failed = true;  // a full disk, say: the printer has timed out
      reportfailure(p, n < 0 ? errno : ENOSPC);
    }
  }
  p.buffer.clear();
}

// Waits, within reason, for a device to take what is queued for it.
void drainqueue(const std::shared_ptr<printerqueue>& q) {
  std::unique_lock<std::mutex> hold(q->lock);
  while (!q->failed && (!q->bytes.empty() || q->writing)) {
    size_t before = q->bytes.size();
    bool writingbefore = q->writing;
    q->changed.wait_for(hold, exitpatience);
    if (q->bytes.size() == before && q->writing == writingbefore) break;
  }
}

void flushall() {
  for (printerport& p : ports) {
    flushfile(p);
    if (p.queue != nullptr) {
      drainqueue(p.queue);
      std::lock_guard<std::mutex> hold(p.queue->lock);
      reportqueue(p, *p.queue);
    }
  }
}

void closeport(printerport& p) {
  flushfile(p);
  if (p.fd >= 0) ::close(p.fd);
  p.fd = -1;
  if (p.queue != nullptr) {
    // The thread finishes what is left (or stays stuck in a write to a dead
    // device) on its own share of the queue.
    std::shared_ptr<printerqueue> q = std::move(p.queue);
    drainqueue(q);
    std::lock_guard<std::mutex> hold(q->lock);
    reportqueue(p, *q);
    q->closing = true;
    q->changed.notify_all();
  }
  p.opened = false;
  p.failed = false;
  p.reported = false;
}

void openport(int port) {
  printerport& p = ports[port];
  p.opened = true;
  p.failed = false;

  std::optional<std::string> path = p.target;
  // Non-blocking, so that neither a FIFO without a reader nor a device that
  // does not answer can hold up the opening.
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (path) {
    flags |= O_CREAT;  // a named file is created; the default device never is
    p.named = *path;
  } else {
    path = defaultdevices[port];
    p.named.clear();
  }

  int fd = ::open(path->c_str(), flags, 0644);
  if (fd < 0) {
    p.failed = true;
    reportfailure(p, errno);
    return;
  }
  if (!exitflushregistered) {
    exitflushregistered = true;
    std::atexit(flushall);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    p.failed = true;
    reportfailure(p, errno);
    ::close(fd);
    return;
  }
  if (S_ISREG(st.st_mode)) {
    p.fd = fd;
    p.buffer.reserve(filebuffersize);
    return;
  }
  // A device or a pipe: its thread may block in a write, the game may not.
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away costs the bytes only
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  p.queue = std::make_shared<printerqueue>();
  p.queue->fd = fd;
  std::thread(writerloop, p.queue).detach();
}

int printbyte(int port, unsigned char abyte) {
  printerport& p = ports[port];
  p.sent++;
  if (!p.opened) openport(port);
  if (p.failed) return statusfailed;
  if (p.queue != nullptr) {
    printerqueue* q = p.queue.get();
    std::lock_guard<std::mutex> hold(q->lock);
    reportqueue(p, *q);
    if (q->failed) return statusfailed;
    if (q->bytes.size() >= queuelimit) {
      reportfailure(p, EAGAIN);  // the reader has stopped reading
      return statusfailed;
    }
    q->bytes.push_back(abyte);
    q->changed.notify_all();
    return statusready;
  }
  p.buffer.push_back(abyte);
  // Line and form feeds end what a dump sends at a time; handing the bytes
  // on there keeps a printout whole even when the program ends at once.
  if (p.buffer.size() >= filebuffersize || abyte == 0x0A || abyte == 0x0C) flushfile(p);
  return p.failed ? statusfailed : statusready;
}

int portstatus(int port) {
  printerport& p = ports[port];
  if (!p.opened) openport(port);
  if (p.failed) return statusfailed;
  if (p.queue != nullptr) {
    std::lock_guard<std::mutex> hold(p.queue->lock);
    reportqueue(p, *p.queue);
    if (p.queue->failed) return statusfailed;
  }
  return statusready;
}

}  // namespace

int biosprint(int cmd, int abyte, int port) {
  pc::noteactivity();
  if (port < 0 || port >= portcount) return statusfailed;
  switch (cmd) {
    case 0:
      return printbyte(port, static_cast<unsigned char>(abyte & 0xFF));
    case 1:
    case 2:
      return portstatus(port);
    default:
      return statusfailed;
  }
}

namespace pc {

void setprintertarget(int port, const std::string& path) {
  if (port < 0 || port >= portcount) return;
  closeport(ports[port]);
  ports[port].target = path;
}

unsigned long printedbytes(int port) { return port >= 0 && port < portcount ? ports[port].sent : 0; }

}  // namespace pc

/* Launch time as the player sees it: starts a program and watches the X
 * screen (not anything the program says about itself) until a window shows
 * the title's colours, then waits for the program to end.
 *
 *   xlaunch REPORT PROGRAM [ARG...]
 *
 * REPORT gets "pid N" at once, "launch MS" when the title is on the screen
 * (milliseconds from the fork), and "peak KIB" (the program's largest
 * resident size) when it has ended. The exit status is the program's. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* The title's yellow and light blue (EGA palette values 62 and 57). */
static const unsigned long wanted[] = {0xFFFF55, 0x5555FF};

static double ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int ignore(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0; /* a window that went away between two looks */
}

/* True when one of the mapped top-level windows shows a title colour. */
static int titleshown(Display* d, Window root) {
  Window r, parent, *kids = NULL;
  unsigned n = 0;
  int found = 0;
  if (!XQueryTree(d, root, &r, &parent, &kids, &n)) return 0;
  for (unsigned i = 0; i < n && !found; i++) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    if (a.width < 64 || a.height < 48) continue;
    XImage* img = XGetImage(d, root, a.x, a.y, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!img) continue;
    for (int y = 0; y < a.height && !found; y += 2)
      for (int x = 0; x < a.width && !found; x++) {
        unsigned long p = XGetPixel(img, x, y) & 0xFFFFFF;
        for (size_t k = 0; k < sizeof wanted / sizeof wanted[0]; k++)
          if (p == wanted[k]) found = 1;
      }
    XDestroyImage(img);
  }
  if (kids) XFree(kids);
  return found;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: xlaunch REPORT PROGRAM [ARG...]\n");
    return 2;
  }
  FILE* report = fopen(argv[1], "w");
  Display* d = XOpenDisplay(NULL);
  if (!report || !d) {
    fprintf(stderr, "xlaunch: %s\n", report ? "no X display" : "cannot write the report");
    return 2;
  }
  XSetErrorHandler(ignore);
  Window root = DefaultRootWindow(d);
  double start = ms();
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  fprintf(report, "pid %d\n", (int)child);
  fflush(report);
  int status = 0, ended = 0;
  struct rusage use;
  /* Look every 2 ms for up to 30 s, or until the program ends. */
  while (ms() - start < 30000) {
    if (wait4(child, &status, WNOHANG, &use) == child) {
      ended = 1;
      break;
    }
    if (titleshown(d, root)) {
      fprintf(report, "launch %.1f\n", ms() - start);
      fflush(report);
      break;
    }
    poll(NULL, 0, 2);
  }
  XCloseDisplay(d);
  if (!ended) wait4(child, &status, 0, &use);
  fprintf(report, "peak %ld\n", use.ru_maxrss);
  fclose(report);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

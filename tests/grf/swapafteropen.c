/* Preloaded into grfmake by the lying-header tests: it lets the program
 * open the file named SWAP_PATH once, and renames SWAP_WITH over it before
 * any later opening of that name. A program that decodes the file it
 * checked, from the descriptor it checked it on, never sees the swap. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

static int openings;

static void beforeopening(const char* path) {
  const char* target = getenv("SWAP_PATH");
  const char* with = getenv("SWAP_WITH");
  if (target == NULL || with == NULL || path == NULL || strcmp(path, target) != 0) return;
  if (openings++ == 1) rename(with, target);
}

static mode_t modeof(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = modeof(flags, args);
  va_end(args);
  beforeopening(path);
  int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = modeof(flags, args);
  va_end(args);
  beforeopening(path);
  int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open64");
  return real(path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  beforeopening(path);
  FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  beforeopening(path);
  FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen64");
  return real(path, mode);
}

#!/usr/bin/env bash
# Builds TILVEN and runs every test: once in a normal build, once built with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILVEN_TESTS=ON -DTILVEN_BENCHMARKS=ON >/dev/null
cmake --build build -j "$jobs"
# The browser build, and the pinned browser driver, for tests/browser.
scripts/web.sh --build build-web/site >/dev/null
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
TILVEN_WEB_SITE="$PWD/build-web/site" ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTILVEN_SANITIZE=ON -DTILVEN_TESTS=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

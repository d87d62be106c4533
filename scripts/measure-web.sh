#!/usr/bin/env bash
# Measures the browser build: the bytes the page transfers, the time from
# load to the title's first frame and the CPU while a menu waits (headless
# chromium), and what asyncify costs on a whole headless run (the same
# program for node, with and without it, against the native build).
# Needs the native build in build/ (scripts/test.sh or scripts/play.sh make it).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
exe=${TILVEN_EXE:-$PWD/build/tilven}
[ -x "$exe" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 2; }

scripts/web.sh --build build-web/site >/dev/null
cmake --build build-web -j "$(nproc)" --target tilven-node-async tilven-node-asyncall tilven-node-plain >/dev/null
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)

echo "== the page in headless chromium"
(cd tests/browser && node measure.js ../../build-web/site) | tr -d '{}"' | tr ',' '\n' | sed 's/:/: /'

echo "== a whole headless run: 30 MASTER puzzles started, each with two exchanges and a view"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp images/*.GRF images/*.PCX "$work/"
{
  printf 'wait 100\nkey esc\nwait 700\nkey enter\nwait 300\nkey esc\nkey down\nkey down\nkey down\nkey enter\n'
  printf 'key down\nkey down\nkey down\nkey down\nkey enter\nkey enter\nwait 300\nkey space\nwait 10\n'
  for _ in $(seq 30); do
    printf 'key right\nkey space\nkey down\nkey space\nkey v\nkey a\nwait 10\n'
    printf 'key esc\nkey down\nkey down\nkey down\nkey enter\nkey enter\nkey space\nwait 10\n'
  done
} > "$work/run.txt"
node_dir=build-web/src/platform/web
# CPU seconds (user and system), the least of five runs: the machine may be
# busy with other work, which wall-clock time would count.
cpu() {
  local b=999
  for _ in 1 2 3 4 5; do
    (cd "$work" && /usr/bin/time -f '%U %S' -o "$work/t" "$@" >/dev/null)
    b=$(awk -v b="$b" '{t = $1 + $2; print (t < b ? t : b)}' "$work/t")
  done
  printf '%.2f' "$b"
}
best() { cpu "$@" --headless K --seed 1 --script run.txt; }
startup() { cpu node --no-experimental-fetch "$1" --version; }
printf 'native: %s s CPU\n' "$(best "$exe")"
for v in plain async asyncall; do
  js=$PWD/$node_dir/tilven-node-$v.js
  printf 'wasm %-9s %s s (of which node and loading %s s), wasm %s bytes\n' "$v:" \
    "$(best node --no-experimental-fetch "$js")" "$(startup "$js")" "$(stat -c %s "${js%.js}.wasm")"
done

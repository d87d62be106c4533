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

echo "== a whole headless run: 120 MASTER puzzles started, each with two exchanges and a view"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp images/*.GRF images/*.PCX "$work/"
{
  printf 'wait 100\nkey esc\nwait 700\nkey enter\nwait 300\nkey esc\nkey down\nkey down\nkey down\nkey enter\n'
  printf 'key down\nkey down\nkey down\nkey down\nkey enter\nkey enter\nwait 300\nkey space\nwait 10\n'
  for _ in $(seq 120); do
    printf 'key right\nkey space\nkey down\nkey space\nkey v\nkey a\nwait 10\n'
    printf 'key esc\nkey down\nkey down\nkey down\nkey enter\nkey enter\nkey space\nwait 10\n'
  done
} > "$work/run.txt"
node_dir=build-web/src/platform/web
# CPU seconds (user and system), the least of five rounds that take turns
# between the builds, so that other work on the machine weighs on each alike.
declare -A least
run() {  # NAME COMMAND...
  local name=$1
  shift
  (cd "$work" && /usr/bin/time -f '%U %S' -o "$work/t" "$@" >/dev/null)
  local t
  t=$(awk '{print $1 + $2}' "$work/t")
  if [ -z "${least[$name]:-}" ] || [ "$(echo "$t < ${least[$name]}" | bc -l)" = 1 ]; then
    least[$name]=$t
  fi
}
variants=(plain async asyncall)
for _ in 1 2 3 4 5; do
  run native "$exe" --headless K --seed 1 --script run.txt
  for v in "${variants[@]}"; do
    js=$PWD/$node_dir/tilven-node-$v.js
    run "$v" node --no-experimental-fetch "$js" --headless K --seed 1 --script run.txt
    run "$v-start" node --no-experimental-fetch "$js" --version  # node and the module alone
  done
done
printf 'native: %s s CPU\n' "${least[native]}"
for v in "${variants[@]}"; do
  js=$node_dir/tilven-node-$v.js
  printf 'wasm %-9s %s s CPU (of which node and loading %s s), wasm %s bytes\n' "$v:" \
    "${least[$v]}" "${least[$v-start]}" "$(stat -c %s "${js%.js}.wasm")"
done

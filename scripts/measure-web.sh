#!/usr/bin/env bash
# Measures the browser build: the bytes the page transfers, the time from
# load to the title's first frame and the CPU while the title tune plays, a
# menu waits, a puzzle waits and the page is hidden (headless chromium,
# beside a static page, one that changes a few pixels 50 times a second
# and one with a silent audio context), and a whole headless run in wasm
# (the same program for node, with and without asyncify) against the native build
# and beside node's own start, and the same run three times as long, whose
# extra is the puzzles' own work without the program's start. Each
# figure over RUNS runs (default 5): min / median / max, with the load
# average; each workload is checked against its transcript first.
# PAGE=0 skips the page in chromium (only the whole headless run).
# Needs the native build in build/ (scripts/test.sh or scripts/play.sh make it).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
exe=${TILVEN_EXE:-$PWD/build/tilven}
[ -x "$exe" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 2; }

scripts/web.sh --build build-web/site >/dev/null
cmake --build build-web -j "$(nproc)" --target tilven-node-async tilven-node-asyncall tilven-node-plain >/dev/null
with_page=${PAGE:-1}
[ "$with_page" = 0 ] || (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)

runs=${RUNS:-5}
# min / median / max of numbers, one a line on standard input.
stats() {
  sort -g | awk -v f="$1" '{v[NR] = $1} END {
    if (!NR) { print "- / - / -"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf f " / " f " / " f "\n", v[1], m, v[NR] }'
}

echo "TILVEN in the browser, $runs runs, $(date -u '+%Y-%m-%d %H:%M UTC');" \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
if [ "$with_page" != 0 ]; then
  echo "== the page in headless chromium (min / median / max)"
  page=$( (cd tests/browser && RUNS=$runs node measure.js ../../build-web/site) )
  figure() {  # NAME FORMAT
    node -e 'const r = JSON.parse(process.argv[1]); for (const v of r.figures[process.argv[2]] || []) console.log(v)' \
      "$page" "$1" | stats "$2"
  }
  echo "bytes the page transfers | $(figure bytes '%.0f')"
  echo "navigation to the start overlay | $(figure readyMs '%.0f ms')"
  echo "start to the title's first frame | $(figure startToFirstFrameMs '%.0f ms')"
  echo "load to the title's first frame | $(figure loadToFirstFrameMs '%.0f ms')"
  echo "the page's longest turn while a picture prints | $(figure printLongestTaskMs '%.0f ms') (0: none of 50 ms or more)"
  for f in staticCanvas blinkCanvas audioContext menu puzzle tune hiddenMenu hiddenPuzzle; do
    rests=""
    [[ $f == *Canvas || $f == audioContext ]] || rests=" | the page's rests a second $(figure "${f}Rests" '%.1f')"
    echo "CPU $f, all of chromium | $(figure "$f" '%.2f%%') | the page's main thread $(figure "${f}MainThread" '%.2f%%')$rests"
  done
  missed=$(node -e 'console.log(JSON.parse(process.argv[1]).missed.join(" "))' "$page")
  [ -z "$missed" ] || echo "left out, as the game was not doing what they name: $missed"
fi

echo "== a whole headless run: 120 MASTER puzzles started, each with two exchanges and a view"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp images/*.GRF images/*.PCX "$work/"
workload() {  # PUZZLES
  # The title cut short, the first picture, LEVEL, MASTER (three down from
  # NOVICE), START, and the puzzle begun.
  printf 'wait 100\nkey esc\nwait 700\nkey enter\nwait 300\nkey down\nkey down\nkey down\nkey enter\n'
  printf 'key down\nkey down\nkey down\nkey enter\nkey enter\nkey space\nkey space\nwait 10\n'
  for _ in $(seq "$1"); do
    # Two exchanges and a view; then Esc, LEVEL, MASTER again, START.
    printf 'key right\nkey space\nkey down\nkey space\nkey left\nkey space\nkey up\nkey space\nkey v\nkey a\nwait 10\n'
    printf 'key esc\nkey down\nkey down\nkey down\nkey enter\nkey enter\nkey enter\nkey space\nkey space\nwait 10\n'
  done
}
workload 120 > "$work/run120.txt"
# The same three times over: what the longer run costs beyond the shorter
# is the puzzles alone, without starting the program (node's start, and
# compiling the wasm: a browser keeps that from one visit to the next).
workload 360 > "$work/run360.txt"
# What the run did, from its transcript: MASTER puzzles started, puzzles
# that came to two exchanges, views.
did() {
  awk '/LEVEL = 5 +SWAPS = +0 / {s++} /LEVEL = 5 +SWAPS = +2 / {x[s] = 1} /Unscrambling/ {v++}
       END {n = 0; for (k in x) n++; printf "%d started, %d with two exchanges, %d views\n", s, n, v}' "$1"
}
want() { echo "$(($1 + 1)) started, $1 with two exchanges, $1 views"; }
node_dir=build-web/src/host/web
# CPU seconds (user and system) of each round; the rounds take turns
# between the builds, so that other work on the machine weighs on each alike.
run() {  # NAME COMMAND...
  local name=$1
  shift
  rm -f "$work/t.txt"
  (cd "$work" && /usr/bin/time -f '%U %S' -o "$work/t" "$@" >/dev/null)
  awk '{print $1 + $2}' "$work/t" >> "$work/$name.times"
  # A workload run must leave its transcript (a refused command line leaves none).
  [[ " $* " != *" --transcript "* ]] && return
  # The script's name says how many puzzles it plays.
  [[ " $* " =~ \ run([0-9]+)\.txt\  ]] || { echo "measure-web: no workload in: $*" >&2; exit 1; }
  local puzzles=${BASH_REMATCH[1]}
  if [ ! -s "$work/t.txt" ] || [ "$(did "$work/t.txt")" != "$(want $puzzles)" ]; then
    echo "measure-web: the $name run did not do what it should: $(did "$work/t.txt") (want $(want $puzzles))" >&2
    exit 1
  fi
}
variants=(plain async asyncall)
for _ in $(seq "$runs"); do
  run native "$exe" --headless K --seed 1 --script run120.txt --transcript t.txt
  run native360 "$exe" --headless K --seed 1 --script run360.txt --transcript t.txt
  for v in "${variants[@]}"; do
    js=$PWD/$node_dir/tilven-node-$v.js
    run "$v" node --no-experimental-fetch "$js" --headless K --seed 1 --script run120.txt --transcript t.txt
    run "$v-start" node --no-experimental-fetch "$js" --version  # node and the module alone
    [ "$v" != async ] || run async360 node --no-experimental-fetch "$js" --headless K --seed 1 --script run360.txt --transcript t.txt
  done
  run node-alone node --no-experimental-fetch -e 0  # node's own start, which a page has not
done
echo "each run: $(want 120)"
printf 'native: %s s CPU\n' "$(stats '%.2f' < "$work/native.times")"
for v in "${variants[@]}"; do
  js=$node_dir/tilven-node-$v.js
  printf 'wasm %-9s %s s CPU (of which node and loading %s s), wasm %s bytes\n' "$v:" \
    "$(stats '%.2f' < "$work/$v.times")" "$(stats '%.2f' < "$work/$v-start.times")" \
    "$(stat -c %s "${js%.js}.wasm")"
done
printf "node's own start (node -e 0): %s s CPU\n" "$(stats '%.2f' < "$work/node-alone.times")"
median() { stats '%s' | awk -F' / ' '{print $2}'; }
n=$(median < "$work/native.times") a=$(median < "$work/async.times") s=$(median < "$work/node-alone.times")
echo "the page's build against native, by medians: $(echo "$a / $n" | bc -l | xargs printf '%.1f') times;" \
     "less node's own start: $(echo "($a - $s) / $n" | bc -l | xargs printf '%.1f') times"
n3=$(median < "$work/native360.times") a3=$(median < "$work/async360.times")
printf 'the same with 360 puzzles: native %s s, the page'"'"'s build %s s CPU (medians)\n' "$n3" "$a3"
echo "the 240 puzzles more alone, the page's build against native: $(echo "($a3 - $a) / ($n3 - $n)" | bc -l | xargs printf '%.1f') times"
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# Measures what the game costs in a real window, on a virtual X display of its
# own (Xvfb, 1280x1024), each figure over several runs (min / median / max),
# each taken only when the game's transcript shows it doing what the figure
# names (the tune sounding, the picker, a puzzle under way):
#
#   - CPU of the game process (all its threads, from /proc) while a puzzle
#     waits for a key, while a menu waits, with the window hidden at a menu
#     and in a puzzle, with a key waiting that a mouse-worked menu does not
#     read, and while the title tune plays;
#   - launch: from starting the program to the title's colours on the X
#     screen, as bench/xlaunch sees them there;
#   - peak memory (largest resident size) of the window game;
#   - the title tune's span in the window against the same tune headless.
#
# Needs a build in build/ (the game and build/bench/xlaunch).
# RUNS (default 5) runs of each kind; SPAN=0 skips the 75-second tune run.
set -uo pipefail  # not -e: a step that fails costs its figure, not the run
cd "$(dirname "$0")/.." || exit 2
[ -n "${TILVEN_NOSETUP:-}" ] || scripts/setup.sh || exit 2
exe=${TILVEN_EXE:-$PWD/build/tilven}
watch=${TILVEN_XLAUNCH:-$PWD/build/bench/xlaunch}
runs=${RUNS:-5}
span=${SPAN:-1}
each=10  # seconds of each CPU sample
for f in "$exe" "$watch"; do
  [ -x "$f" ] || { echo "build first: cmake -S . -B build && cmake --build build ($f is missing)" >&2; exit 2; }
done
work=$(mktemp -d) || exit 2
xvfb=''
game=''
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp images/*.GRF "$work/" && cd "$work" || exit 2

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
export DISPLAY=:$(cat display)
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# CPU time of a process: its threads, their nanoseconds of run time, and
# the clock ticks of the whole process (threads that ended included).
cpunow() {
  echo "$(ls /proc/"$1"/task 2>/dev/null | tr '\n' ,)" \
       "$(cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}' || true)" \
       "$(awk '{print $14 + $15}' /proc/"$1"/stat 2>/dev/null || true)"
}
# Percent of one core that process $1 uses over $each seconds (nothing when
# the process is gone by then): in nanoseconds, or, when a thread came or
# went meanwhile (the sound device let go), in the process's clock ticks.
cpu() {
  local a b hz
  a=($(cpunow "$1")); sleep "$each"; b=($(cpunow "$1"))
  kill -0 "$1" 2>/dev/null || { echo "measure: the game ended early" >&2; return 0; }
  if [ "${a[0]}" = "${b[0]}" ]; then
    echo "(${b[1]} - ${a[1]}) / ($each * 10000000)" | bc -l
  else
    hz=$(getconf CLK_TCK)
    echo "(${b[2]} - ${a[2]}) * 100 / ($each * $hz)" | bc -l
  fi
}
waitfor() {  # TEXT FILE [TENTHS]
  for _ in $(seq "${3:-300}"); do grep -qF "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done
  echo "measure: '$1' never appeared in $2" >&2; return 1
}
report() { awk -v k="$1" '$1 == k {print $2}' "$2" 2>/dev/null; }
window() { xdotool search --onlyvisible --name '^TILVEN$' 2>/dev/null | head -n 1 || true; }
record() { [ -z "$2" ] || echo "$2" >> "$work/$1.txt"; }
# Records a figure only when the transcript shows the game doing what the
# figure names; one that did not is counted as left out.
intune() { grep -q 'speaker on' t.txt && ! grep -qF IMAGES t.txt; }
inpicker() { grep -qF '"* IMAGES "' t.txt && ! grep -qF START t.txt; }
inpuzzle() { grep -qF 'SCORE =1000' t.txt && ! grep -qF 'SWAPS =  1' t.txt; }
checked() {  # FIGURE CHECK VALUE
  if "$2"; then record "$1" "$3"; else echo "$1" >> "$work/missed.txt"; fi
}

# Starts the game under the launch watcher; sets $game and records the launch.
start() {
  rm -f rep.txt t.txt
  "$watch" rep.txt "$exe" "$@" --transcript t.txt >/dev/null 2>&1 &
  watcher=$!
  game=''
  for _ in $(seq 100); do game=$(report pid rep.txt); [ -n "$game" ] && break; sleep 0.05; done
  for _ in $(seq 300); do [ -n "$(report launch rep.txt)" ] && break; sleep 0.1; done
  record launch "$(report launch rep.txt)"
}
# Ends the game as closing the window would, and records its peak memory.
stop() {
  kill -TERM "$game" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  record peak "$(echo "$(report peak rep.txt) / 1024" | bc -l)"
  game=''
}
hidden() {  # FIGURE CHECK: CPU with the window unmapped
  local w v; w=$(window)
  [ -n "$w" ] || { echo "measure: no window to hide (the game $(kill -0 "$game" 2>/dev/null && echo runs || echo has ended))" >&2; return 0; }
  xdotool windowunmap --sync "$w" || true; sleep 1
  v=$(cpu "$game")
  checked "$1" "$2" "$v"
  xdotool windowmap --sync "$w" || true; xdotool windowfocus --sync "$w" 2>/dev/null || true; sleep 1
}

for run in $(seq "$runs"); do
  echo "run $run of $runs" >&2
  # With the mouse: the title tune, then the picker's menu, worked by the mouse.
  start
  sleep 2
  v=$(cpu "$game"); checked tune intune "$v"
  xdotool key Escape || true
  waitfor '"* IMAGES "' t.txt || true; sleep 3  # silence lets the sound device go
  v=$(cpu "$game"); checked menu inpicker "$v"
  hidden hiddenmenu inpicker
  xdotool key a || true; sleep 1  # a key that the menu never reads
  v=$(cpu "$game"); checked keymenu inpicker "$v"
  stop
  # Keyboard only: a puzzle at the starting level, its cursor blinking.
  start K
  waitfor TILVEN t.txt || true; sleep 1
  xdotool key Escape || true; waitfor '"* IMAGES "' t.txt || true; sleep 1
  xdotool key Return || true; waitfor 'START' t.txt || true; sleep 0.5
  xdotool key Return || true; waitfor 'PRESS' t.txt || true; sleep 0.5
  xdotool key space || true
  waitfor 'SCORE' t.txt 50 2>/dev/null || { xdotool key space || true; waitfor 'SCORE' t.txt || true; }
  sleep 1
  v=$(cpu "$game"); checked puzzle inpuzzle "$v"
  hidden hiddenpuzzle inpuzzle
  stop
done

if [ "$span" != 0 ]; then
  # The whole title tune in the window and headless: first sound to last silence.
  echo "the whole title tune (about 75 s)" >&2
  tunespan() { awk '/speaker on/ && !s {s = $1} /speaker off/ {e = $1} /IMAGES/ {exit} END {printf "%.3f\n", e - s}' "$1"; }
  start K
  waitfor '"* IMAGES "' t.txt 1200 || true
  windowspan=$(tunespan t.txt)
  stop
  printf 'wait 100000\n' > long.txt
  "$exe" --headless K --script long.txt --transcript h.txt >/dev/null 2>&1 || true
  headlessspan=$(tunespan h.txt)
  # The headless clock also moves a millisecond at every check for input
  # that finds nothing: once between two strings of the tune with the
  # keyboard alone, twice with a mouse. The difference of the two runs is
  # what the checks add; without it, the tune's own length.
  "$exe" --headless --script long.txt --transcript m.txt >/dev/null 2>&1 || true
  ownspan=$(echo "2 * $headlessspan - $(tunespan m.txt)" | bc -l)
fi

# Peak memory of a headless run through the title, the menus and a puzzle.
printf 'wait 100\nkey esc\nwait 700\nkey enter\nwait 300\nkey enter\nwait 300\nkey space\nwait 2000\n' > s.txt
/usr/bin/time -f "%M" -o rss.txt "$exe" --headless K --seed 1 --script s.txt >/dev/null 2>&1 || true

stats() {  # FILE: min / median / max
  sort -g "$work/$1.txt" | awk -v f="$2" '{v[NR] = $1} END {
    if (!NR) { print "- / - / -"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf f " / " f " / " f "\n", v[1], m, v[NR] }'
}
echo
echo "TILVEN costs, $runs runs, $(date -u '+%Y-%m-%d %H:%M UTC'); load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "figure | goal | min / median / max"
echo "CPU while a puzzle waits for a key (keyboard, cursor blinking) | < 2% | $(stats puzzle '%.2f%%')"
echo "CPU while a menu waits | < 0.5% | $(stats menu '%.2f%%')"
echo "CPU with the window hidden, at a menu | < 0.5% | $(stats hiddenmenu '%.2f%%')"
echo "CPU with the window hidden, in a puzzle | < 0.5% | $(stats hiddenpuzzle '%.2f%%')"
echo "CPU with a key waiting while a mouse-worked menu waits | < 0.5% | $(stats keymenu '%.2f%%')"
echo "CPU while the title tune plays | < 3% | $(stats tune '%.2f%%')"
echo "launch to the title visible on the X screen | < 150 ms | $(stats launch '%.0f ms')"
echo "peak memory of the window game | < 48 MB | $(stats peak '%.1f MiB')"
echo "peak memory of a headless puzzle | | $(echo "$(tail -1 rss.txt) / 1024" | bc -l | xargs printf '%.1f MiB')"
[ -s "$work/missed.txt" ] && echo "left out, as the game was not doing what they name: $(sort "$work/missed.txt" | uniq -c | xargs)"
if [ "$span" != 0 ]; then
  pct() { echo "($windowspan - $1) * 100 / $1" | bc -l | xargs printf '%+.3f'; }
  echo "title tune span: window $windowspan ms; headless $headlessspan ms ($(pct "$headlessspan")%);" \
       "the tune's own length (headless less its checks' milliseconds) $(printf '%.3f' "$ownspan") ms ($(pct "$ownspan")%)"
fi

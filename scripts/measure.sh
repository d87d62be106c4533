#!/usr/bin/env bash
# Measures what the game costs in a real window (under Xvfb when there is no
# display): time from launch to the title screen, CPU use while the title tune
# plays and while a menu waits, and peak memory. Needs a build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exe=${TILVEN_EXE:-$PWD/build/tilven}
[ -x "$exe" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 2; }
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp images/*.GRF "$work/"
cd "$work"

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 150 199); do [ -e /tmp/.X$n-lock ] || break; done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
  export DISPLAY=:$n
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cputicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# Launch to title: the transcript stamps every text with the milliseconds
# since the program started; the title's shadow is the first text drawn.
/usr/bin/time -f "%M" -o rss.txt "$exe" --scale 1 --transcript t.txt &
timepid=$!
for _ in $(seq 200); do pid=$(pgrep -P $timepid tilven || true); [ -n "$pid" ] && break; sleep 0.05; done

# CPU while the title tune plays (after the shimmer): 10 seconds.
sleep 2
a=$(cputicks "$pid"); sleep 10; b=$(cputicks "$pid")
printf 'CPU while the title tune plays: %.1f%% of one core\n' "$(echo "($b - $a) * 100 / ($hz * 10)" | bc -l)"

# CPU while the picture menu waits for the player: 10 seconds.
xdotool key --clearmodifiers Escape 2>/dev/null || true
for _ in $(seq 200); do grep -q '"\* IMAGES "' t.txt && break; sleep 0.05; done
sleep 1
a=$(cputicks "$pid"); sleep 10; b=$(cputicks "$pid")
printf 'CPU while a menu waits: %.1f%% of one core\n' "$(echo "($b - $a) * 100 / ($hz * 10)" | bc -l)"

# Quit: the window is closed.
kill -TERM "$pid" 2>/dev/null || true
wait $timepid 2>/dev/null || true
printf 'launch to title screen: %s ms\n' "$(awk '$2 == "text" {print int($1); exit}' t.txt)"
printf 'peak memory (window run): %s KiB\n' "$(tail -1 rss.txt)"

# Peak memory of a headless run through the title, the menus and a puzzle.
printf 'wait 100\nkey esc\nwait 700\nkey enter\nwait 300\nkey enter\nwait 300\nkey space\nwait 2000\n' > s.txt
/usr/bin/time -f "%M" -o rss2.txt "$exe" --headless K --seed 1 --script s.txt >/dev/null
printf 'peak memory (headless puzzle): %s KiB\n' "$(tail -1 rss2.txt)"

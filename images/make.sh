#!/usr/bin/env bash
# Remakes every shipped GRF picture from its source in src/: each SVG is
# rendered with ImageMagick, then turned into a GRF file by grfmake, bound
# to its upper-case 8.3 name. Usage: images/make.sh [path/to/grfmake]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
grfmake="${1:-${GRFMAKE:-}}"
if [ -z "$grfmake" ]; then
  for candidate in "$here"/../build/grfmake "$here"/../build*/grfmake; do
    [ -x "$candidate" ] && grfmake="$candidate" && break
  done
fi
if [ -z "$grfmake" ] || [ ! -x "$grfmake" ]; then
  echo "make.sh: build grfmake first (cmake --build build --target grfmake) or name it" >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name   source          grfmake options
while read -r name source options; do
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  convert "$here/src/$source" "$work/$name.png"
  # shellcheck disable=SC2086
  "$grfmake" $options "$work/$name.png" "$here/$name.GRF"
  echo "$name.GRF"
done <<'LIST'
TILVEN  tilven.svg
LAKE    lake.svg
BALLOON balloon.svg
CAT     cat.svg
FISH    fish.svg
TOWN    town.svg
FRUIT   fruit.svg
TRAIN   train.svg
LIST

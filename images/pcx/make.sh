#!/usr/bin/env bash
# Remakes the shipped PCX pictures from their sources here, each in another
# PCX layout so that the game's PCX support meets them all:
#   PARROT.PCX  16 colours, 1 bit x 4 planes, EGA colours in EGA order (from parrot.svg)
#   SUNSET.PCX  256 colours, 8 bits with the palette at the end (drawn by draw.py)
#   HILLS.PCX   24-bit, 8 bits x 3 planes (drawn by draw.py)
# Needs ImageMagick, netpbm and python3.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The sixteen EGA colours in the order of the EGA's default palette, so that
# colour 0 is black and 15 white, as the game draws its texts.
ega=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
     555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)
args=()
for c in "${ega[@]}"; do args+=("xc:#$c"); done
convert "${args[@]}" +append -depth 8 "$work/ega.ppm"

convert -background none "$here/parrot.svg" -background '#00AAAA' -flatten +dither -remap "$work/ega.ppm" -depth 8 \
  "$work/parrot.ppm"
ppmtopcx -palette="$work/ega.ppm" "$work/parrot.ppm" > "$out/PARROT.PCX"
echo PARROT.PCX

python3 "$here/draw.py" sunset "$work/sunset.ppm"
convert "$work/sunset.ppm" -dither FloydSteinberg -colors 256 -depth 8 "$work/sunset256.ppm"
ppmtopcx -8bit "$work/sunset256.ppm" > "$out/SUNSET.PCX"
echo SUNSET.PCX

python3 "$here/draw.py" hills "$work/hills.ppm"
ppmtopcx -24bit "$work/hills.ppm" > "$out/HILLS.PCX"
echo HILLS.PCX

#!/usr/bin/env bash
# Remakes the seed corpus: small pictures written by netpbm's ppmtopcx and
# ImageMagick's convert in every layout they offer, plus a few old-style
# files. Needs netpbm, imagemagick and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp" <<'PY'
import sys
d = sys.argv[1]
def ppm(name, w, h, f):
    with open(f"{d}/{name}.ppm", "wb") as out:
        out.write(b"P6 %d %d 255\n" % (w, h))
        out.write(bytes(c for y in range(h) for x in range(w) for c in f(x, y)))
ega = [(0,0,0),(0,0,170),(0,170,0),(0,170,170),(170,0,0),(170,0,170),(170,85,0),(170,170,170),
       (85,85,85),(85,85,255),(85,255,85),(85,255,255),(255,85,85),(255,85,255),(255,255,85),(255,255,255)]
ppm("two", 21, 7, lambda x, y: (255,255,255) if (x + y) % 3 else (0,0,0))
ppm("four", 19, 6, lambda x, y: ega[(x // 3 + y) % 4 * 3 % 16])
ppm("eight", 17, 9, lambda x, y: ega[(x + 2 * y) % 8])
ppm("sixteen", 33, 10, lambda x, y: ega[(x // 2 + y) % 16])
ppm("many", 24, 12, lambda x, y: ((x * 11) % 256, (y * 21) % 256, (x * y * 3) % 256))
# Old files: a version 0 header with no palette, and a CGA-form one.
hdr = bytearray(128)
hdr[0:4] = bytes([10, 0, 1, 2]); hdr[8] = 15; hdr[10] = 3; hdr[65] = 1; hdr[66] = 4
open(f"{d}/old-v0-cga.pcx", "wb").write(bytes(hdr) + bytes([0xC4, 0x1B] * 4))
hdr[1] = 2; hdr[16] = 0x20; hdr[19] = 0x60
open(f"{d}/old-v2-cgaform.pcx", "wb").write(bytes(hdr) + bytes([0xC4, 0xE4] * 4))
PY
n=0
seed() { cp "$1" "$here/corpus/pcx/$2.pcx"; n=$((n + 1)); }
rm -f "$here"/corpus/pcx/*.pcx
seed "$tmp/old-v0-cga.pcx" old-v0-cga
seed "$tmp/old-v2-cgaform.pcx" old-v2-cgaform
for p in two four eight sixteen many; do
  ppmtopcx "$tmp/$p.ppm" > "$tmp/a.pcx" 2>/dev/null && seed "$tmp/a.pcx" "ppmtopcx-$p"
  ppmtopcx -packed "$tmp/$p.ppm" > "$tmp/a.pcx" 2>/dev/null && seed "$tmp/a.pcx" "ppmtopcx-packed-$p"
  ppmtopcx -8bit "$tmp/$p.ppm" > "$tmp/a.pcx" 2>/dev/null && seed "$tmp/a.pcx" "ppmtopcx-8bit-$p"
  ppmtopcx -24bit "$tmp/$p.ppm" > "$tmp/a.pcx" 2>/dev/null && seed "$tmp/a.pcx" "ppmtopcx-24bit-$p"
  convert "$tmp/$p.ppm" "PCX:$tmp/a.pcx" && seed "$tmp/a.pcx" "convert-$p"
done
convert "$tmp/many.ppm" -type Palette "PCX:$tmp/a.pcx" && seed "$tmp/a.pcx" convert-palette-many
convert "$tmp/two.ppm" -type Palette "PCX:$tmp/a.pcx" && seed "$tmp/a.pcx" convert-palette-two
convert "$tmp/many.ppm" -alpha set -channel A -evaluate set 50% "PCX:$tmp/a.pcx" && seed "$tmp/a.pcx" convert-alpha-many
echo "$n seeds in $here/corpus/pcx"

# GRF seeds: the top of shipped pictures in the form the GRF target takes,
# that is with the check bytes taken out of the stream (the target puts them
# back), short enough for the fuzzer's 2 KB inputs to reach the fills.
rm -f "$here"/corpus/grf/*
python3 - "$here/../images" "$here/corpus/grf" <<'PY'
import sys
src, dst = sys.argv[1], sys.argv[2]
LIMIT, FIXED = 240, (23, 97, 181)
for name in ("BALLOON", "FRUIT"):
    b = open(f"{src}/{name}.GRF", "rb").read()
    length = int.from_bytes(b[0:2], "little", signed=True)
    checks = [b[54]] + list(FIXED)
    out, at, pos = bytearray(b[:64]), 64, 0
    def data():
        global at, pos
        for c in checks:
            if c == pos and c < LIMIT: at += 1
        v = b[at]; out.append(v); at += 1; pos += 1
        return v
    while pos < length and len(out) < 1900:
        if data() & 0xC0 == 0xC0: data()
    out[0:2] = pos.to_bytes(2, "little")
    fills = 64 + length + sum(1 for c in checks if c < LIMIT and c < length)
    out += b[fills:fills + 7 * 3]
    open(f"{dst}/{name.lower()}.grf", "wb").write(out)
PY
# Script seeds: every kind of line.
printf '# every line\nkey esc\nkey 0x2F56\ntype Hi 2!\nmove 10 20\npress left 5 6\nrelease left\nclick middle\nmouse 6 7 8\nwait 250\nshot a.png\n' \
  > "$here/corpus/script/lines.txt"
printf '\xef\xbb\xbfkey enter\r\nwait 86400000\r\n' > "$here/corpus/script/bom-crlf.txt"

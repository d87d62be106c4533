#!/usr/bin/env bash
# Remakes the seeds of the imagesize target: one small picture of each kind
# grfmake reads, in fuzz/corpus/imagesize/KIND/. ImageMagick writes the
# kinds it can; the others (LBM, XV, QOI, XCF, SVG, ICO with a PNG inside)
# are written here byte by byte. Needs imagemagick and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus/imagesize
rm -rf "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 12x8 gradient:red-blue "$tmp/base.ppm"
for kind in png jpg gif bmp ico tga pcx tif xpm webp pbm pgm ppm; do
  mkdir -p "$out/$kind"
  convert "$tmp/base.ppm" "$out/$kind/a.$kind"
done
convert "$tmp/base.ppm" -colors 4 "$out/gif/b.gif"
convert "$tmp/base.ppm" -compress none "$out/ppm/b.ppm"
convert "$tmp/base.ppm" -compress none "$out/pbm/b.pbm"
convert "$tmp/base.ppm" -interlace line "$out/jpg/b.jpg"
convert "$tmp/base.ppm" -compress lzw "$out/tif/b.tif"
python3 - "$out" <<'PY'
import os, struct, sys
out = sys.argv[1]
def put(kind, name, data):
    os.makedirs(f"{out}/{kind}", exist_ok=True)
    open(f"{out}/{kind}/{name}", "wb").write(data)
w, h = 12, 8
# LBM: a PBM (chunky) body, 16 wide as the format pads it.
bmhd = struct.pack(">HHhhBBBBHBBhh", w, h, 0, 0, 8, 0, 0, 0, 0, 1, 1, w, h)
cmap = bytes(range(48))
body = bytes((x + y) % 16 for y in range(h) for x in range(16))
form = b"PBM " + b"BMHD" + struct.pack(">I", 20) + bmhd + b"CMAP" + struct.pack(">I", 48) + cmap + \
       b"BODY" + struct.pack(">I", len(body)) + body
put("lbm", "a.lbm", b"FORM" + struct.pack(">I", len(form)) + form)
# XV thumbnail: 3-3-2 bytes.
put("xv", "a.xv", b"P7 332\n#XVVERSION:Version 2.28\n#END_OF_COMMENTS\n12 8 255\n" + bytes(range(96)))
# QOI: runs of one colour.
qoi = b"qoif" + struct.pack(">IIBB", w, h, 3, 0) + bytes([0xFE, 200, 30, 30]) + bytes([0xC0 | 61]) * 1 + \
      bytes([0xFE, 30, 30, 200]) + bytes([0xC0 | 32]) + bytes(7) + b"\x01"
put("qoi", "a.qoi", qoi)
# SVG, sized three ways.
put("svg", "a.svg", b'<svg xmlns="http://www.w3.org/2000/svg" width="12" height="8"><rect width="6" height="8" fill="red"/></svg>')
put("svg", "b.svg", b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 12 8"><circle cx="6" cy="4" r="3"/></svg>')
put("svg", "c.svg", b'<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="3mm" height="0.1in"><defs><svg width="9"/></defs></svg>')
# XCF: a canvas of one RGB layer of one tile, uncompressed.
def xcfstr(s):
    s = s.encode() + b"\0"
    return struct.pack(">I", len(s)) + s
layer_at = 14 + 12 + 8 + 8
hier_at = layer_at + 12 + len(xcfstr("L")) + 8 + 8
level_at = hier_at + 12 + 8
tile_at = level_at + 8 + 8
xcf = b"gimp xcf file\0" + struct.pack(">III", w, h, 0) + struct.pack(">II", 0, 0)  # no properties
xcf += struct.pack(">II", layer_at, 0) + struct.pack(">I", 0)
xcf = xcf.ljust(layer_at, b"\0")
xcf += struct.pack(">III", w, h, 0) + xcfstr("L") + struct.pack(">II", 0, 0) + struct.pack(">II", hier_at, 0)
xcf = xcf.ljust(hier_at, b"\0")
xcf += struct.pack(">III", w, h, 3) + struct.pack(">II", level_at, 0)
xcf = xcf.ljust(level_at, b"\0")
xcf += struct.pack(">II", w, h) + struct.pack(">II", tile_at, 0)
xcf = xcf.ljust(tile_at, b"\0") + bytes(w * h * 3)
put("xcf", "a.xcf", xcf)
PY
find "$out" -type f | sort | sed "s|$here/||"

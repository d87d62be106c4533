#!/usr/bin/env python3
"""Writes small details (birds, grass tufts, wavelets, seams, cloudlets,
flowers, bubbles) scattered over an area of a picture, as SVG elements to
paste into its drawing. One detail stands in every cell of a grid of SX by SY
over the area, at a jittered place and size, so that no two puzzle squares of
that area look alike. COLOUR fills cloudlets and flowers ("-" where the kind
is drawn in black), SIZE scales the details.

Usage: scatter.py KIND X0 Y0 X1 Y1 SX SY SEED [COLOUR [SIZE]]"""
import random
import sys


def detail(kind, x, y, r, colour, size):
    s = r.uniform(0.8, 1.3) * size
    if kind == "bird":
        # A gull seen from afar: a flat "v" of two strokes, each its own
        # subpath so that no renderer closes it into a shape.
        w, h = 18 * s, 5 * s
        return (f'<path d="M{x:.0f} {y:.0f} l{w/2:.1f} {h:.1f} M{x+w/2:.1f} {y+h:.1f} l{w/2:.1f} -{h:.1f}" '
                f'fill="none" stroke="#000000" stroke-width="3.2"/>')
    if kind == "tuft":
        h = 8 * s
        lean = r.uniform(-2, 2)
        return (f'<path d="M{x:.0f} {y:.0f} l{-4+lean:.1f} -{h:.1f} M{x:.0f} {y:.0f} l{lean:.1f} -{h+3:.1f} '
                f'M{x:.0f} {y:.0f} l{4+lean:.1f} -{h:.1f}" fill="none" stroke="#000000" stroke-width="2.2"/>')
    if kind == "wave":
        w = 26 * s
        return (f'<path d="M{x:.0f} {y:.0f} q{w/4:.1f} -4 {w/2:.1f} 0 t{w/2:.1f} 0" '
                f'fill="none" stroke="#000000" stroke-width="3"/>')
    if kind == "seam":
        w = 36 * s
        return f'<path d="M{x:.0f} {y:.0f} h{w:.0f}" fill="none" stroke="#000000" stroke-width="3"/>'
    if kind == "cloud":
        w = 16 * s
        return (f'<g fill="{colour}"><ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{w:.0f}" ry="{w*0.42:.0f}"/>'
                f'<ellipse cx="{x+w*0.35:.0f}" cy="{y-w*0.3:.0f}" rx="{w*0.55:.0f}" ry="{w*0.4:.0f}"/></g>')
    if kind == "flower":
        return f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{5.5*s:.1f}" fill="{colour}"/>'
    if kind == "bubble":
        return (f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{4.5*s:.1f}" fill="none" stroke="#000000" '
                f'stroke-width="2.4"/>')
    raise SystemExit(f"unknown kind {kind}")


def main():
    kind = sys.argv[1]
    x0, y0, x1, y1, sx, sy = (float(v) for v in sys.argv[2:8])
    r = random.Random(int(sys.argv[8]))
    colour = sys.argv[9] if len(sys.argv) > 9 else "#ffffff"
    size = float(sys.argv[10]) if len(sys.argv) > 10 else 1.0
    y = y0
    while y + sy <= y1 + 0.5:
        x = x0
        while x + sx <= x1 + 0.5:
            px = x + r.uniform(0.25, 0.75) * sx
            py = y + r.uniform(0.3, 0.8) * sy
            print("  " + detail(kind, px, py, r, colour, size))
            x += sx
        y += sy


main()

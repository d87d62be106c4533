#!/usr/bin/env python3
"""Draws the shaded TILVEN pictures (smooth skies and hills that need more
than sixteen colours) as PPM files, pixel by pixel. Scenes are planned on a
640 x 480 grid and squeezed to the 640 x 350 screen, whose pixels are taller
than wide. Usage: draw.py SCENE OUT.ppm, SCENE one of: sunset hills."""
import math
import sys

W, H = 640, 350
PLAN_H = 480.0


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def hexrgb(s):
    return tuple(int(s[i:i + 2], 16) for i in (1, 3, 5))


def gradient(stops, t):
    """Colour at t along [(offset, '#rrggbb'), ...]."""
    stops = [(o, hexrgb(c)) for o, c in stops]
    if t <= stops[0][0]:
        return stops[0][1]
    for (o1, c1), (o2, c2) in zip(stops, stops[1:]):
        if t <= o2:
            return mix(c1, c2, (t - o1) / (o2 - o1))
    return stops[-1][1]


class Layer:
    """A shape with a colour (fixed or a function of the point), an opacity
    and a box outside which it is not looked at."""

    def __init__(self, inside, colour, box, alpha=1.0):
        self.inside, self.alpha, self.box = inside, alpha, box
        self.colour = colour if callable(colour) else (lambda x, y, c=hexrgb(colour): c)


def ellipse(cx, cy, rx, ry, colour, alpha=1.0):
    return Layer(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, colour,
                 (cx - rx, cy - ry, cx + rx, cy + ry), alpha)


def polygon(points, colour, alpha=1.0):
    xs, ys = [p[0] for p in points], [p[1] for p in points]

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return Layer(inside, colour, (min(xs), min(ys), max(xs), max(ys)), alpha)


def below(curve, top, colour, x0=0, x1=640, alpha=1.0):
    """Everything under a curve y = curve(x)."""
    return Layer(lambda x, y: x0 <= x <= x1 and y >= curve(x), colour, (x0, top, x1, 480), alpha)


def band(x0, y0, x1, y1, colour, alpha=1.0):
    return Layer(lambda x, y: True, colour, (x0, y0, x1, y1), alpha)


def line(x0, y0, x1, y1, width, colour, alpha=1.0):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= width * width / 4
    r = width / 2
    return Layer(inside, colour, (min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r), alpha)


def sunset():
    sky = lambda x, y: gradient([(0, '#1B0F4A'), (0.35, '#6A2A7A'), (0.7, '#E0604A'), (1, '#FFC050')], y / 300)
    sea = lambda x, y: gradient([(0, '#C05868'), (0.3, '#5A2A6A'), (1, '#10103A')], (y - 300) / 180)

    def glow(x, y):
        d = math.hypot(x - 400, (y - 280) * 1.2) / 190
        return mix(sky(x, y), hexrgb('#FFD080'), (1 - d) ** 2 if d < 1 else 0)

    def sun(x, y):
        d = math.hypot(x - 400, y - 280) / 62
        return gradient([(0, '#FFFDE0'), (0.6, '#FFE070'), (1, '#FF9A30')], d)
    L = [band(0, 0, 640, 300, glow), ellipse(400, 280, 62, 62, sun)]
    for cx, cy, rx, ry, c in [(120, 110, 130, 12, '#7A3478'), (180, 96, 70, 10, '#8A3A80'),
                              (520, 70, 110, 9, '#5A2A70'), (470, 150, 90, 8, '#C85068'),
                              (230, 196, 150, 7, '#E87058'), (560, 210, 60, 5, '#F08860')]:
        L.append(ellipse(cx, cy, rx, ry, c, 0.85))
    L.append(band(0, 300, 640, 480, sea))
    for i, (y, half) in enumerate([(305, 55), (316, 40), (328, 62), (341, 32), (356, 50),
                                   (372, 24), (390, 42), (410, 18), (434, 36)]):
        L.append(ellipse(400 + (7 if i % 2 else -5), y, half, 2.2, '#FFD070', 0.95 - i * 0.07))
    for x0, y, x1 in [(30, 340, 110), (150, 372, 260), (520, 356, 610), (60, 420, 200), (480, 452, 600)]:
        L.append(line(x0, y, x1, y, 2, '#8A4A8A', 0.7))
    dark = '#1A0A20'
    island = lambda x: 302 - 26 * math.sin(math.pi * x / 220)
    L.append(Layer(lambda x, y: island(x) <= y <= 303, dark, (0, 270, 220, 304)))
    L.append(line(82, 296, 72, 150, 9, dark))
    L.append(line(140, 300, 132, 212, 6, dark))
    for ax, ay, fronds in [(72, 150, [(0, 168), (10, 118), (128, 112), (146, 166), (64, 100)]),
                           (132, 212, [(86, 216), (178, 190), (176, 228)])]:
        for fx, fy in fronds:
            mx, my = (ax + fx) / 2, min(ay, fy) - 14
            L.append(polygon([(ax, ay - 3), (mx, my), (fx, fy), (mx, my + 10), (ax, ay + 4)], dark))
    boat = '#20102A'
    L += [polygon([(470, 330), (560, 330), (548, 344), (482, 344)], boat),
          polygon([(512, 326), (512, 220), (554, 326)], boat),
          polygon([(508, 326), (508, 236), (472, 326)], boat),
          band(508, 214, 512, 330, boat), line(470, 352, 560, 352, 2, boat, 0.5)]
    for bx, by, s in [(250, 120, 10), (300, 90, 7), (215, 150, 6)]:
        L.append(line(bx, by, bx + s, by - s, 2.5, dark))
        L.append(line(bx + s, by - s, bx + 2 * s, by, 2.5, dark))
        L.append(line(bx + 2 * s, by, bx + 3 * s, by - s, 2.5, dark))
        L.append(line(bx + 3 * s, by - s, bx + 4 * s, by, 2.5, dark))
    return sky, L


def hills():
    sky = lambda x, y: gradient([(0, '#2A6AD0'), (0.6, '#7AB8F0'), (1, '#D8EEFF')], y / 260)

    def sunhalo(x, y):
        d = math.hypot(x - 520, y - 80) / 120
        return mix(sky(x, y), hexrgb('#FFFBE0'), (1 - d) ** 2 if d < 1 else 0)

    def shaded(top, bottom, light, dark, curve):
        return lambda x, y: mix(hexrgb(light), hexrgb(dark), (y - curve(x)) / (bottom - top))
    L = [band(0, 0, 640, 300, sunhalo), ellipse(520, 80, 34, 34, '#FFF6B0')]
    for cx, cy in [(130, 70), (330, 120), (600, 180)]:
        cloud = lambda x, y, cy=cy: mix(hexrgb('#FFFFFF'), hexrgb('#C8D4E8'), (y - cy + 30) / 70)
        for dx, dy, r in [(-40, 8, 26), (-12, -6, 32), (22, 0, 28), (48, 10, 20)]:
            L.append(ellipse(cx + dx, cy + dy, r * 1.3, r, cloud, 0.92))
    far = lambda x: 250 - 40 * math.sin(x / 110 + 0.5) - 18 * math.sin(x / 37)
    mid = lambda x: 300 - 35 * math.sin(x / 140 + 2.0) - 10 * math.sin(x / 53 + 1)
    near = lambda x: 370 - 30 * math.sin(x / 90 + 4.0) - 12 * math.sin(x / 31)
    L.append(below(far, 190, shaded(190, 480, '#8FB0C8', '#5A7A90', far)))
    L.append(below(mid, 250, shaded(250, 420, '#7CC060', '#2E7A30', mid)))
    # fields on the middle hill
    for x0, x1, c in [(60, 180, '#C8B850'), (380, 470, '#A8C848'), (470, 560, '#D8C060')]:
        L.append(Layer(lambda x, y, x0=x0, x1=x1: x0 <= x <= x1 and mid(x) + 6 <= y <= mid(x) + 40 - (x - x0) * 0.1,
                       c, (x0, 240, x1, 360), 0.8))
    L.append(below(near, 320, shaded(320, 480, '#5AA040', '#1E5A20', near)))

    def road(x, y):
        if y < near(x) + 4:
            return False
        t = (y - 350) / 130
        centre = 330 + 120 * math.sin(t * 2.6)
        half = 6 + 40 * max(0.0, t)
        return abs(x - centre) < half
    L.append(Layer(road, lambda x, y: mix(hexrgb('#D8C8A0'), hexrgb('#A89068'), (y - 350) / 130), (0, 330, 640, 480)))
    # a farmhouse with a red roof on the middle hill
    hx, hy = 430, mid(430) + 2
    L += [polygon([(hx, hy - 30), (hx + 56, hy - 30), (hx + 56, hy), (hx, hy)], '#F0E6D0'),
          polygon([(hx - 6, hy - 28), (hx + 28, hy - 52), (hx + 62, hy - 28)], '#C03020'),
          polygon([(hx + 22, hy - 18), (hx + 34, hy - 18), (hx + 34, hy), (hx + 22, hy)], '#704020'),
          polygon([(hx + 6, hy - 22), (hx + 16, hy - 22), (hx + 16, hy - 12), (hx + 6, hy - 12)], '#6090C0'),
          polygon([(hx + 40, hy - 22), (hx + 50, hy - 22), (hx + 50, hy - 12), (hx + 40, hy - 12)], '#6090C0')]

    def tree(tx, ty, r):
        crown = lambda x, y: mix(hexrgb('#6CC050'), hexrgb('#1A5A1A'),
                                 0.5 + ((x - tx) * 0.5 + (y - (ty - r))) / (2.2 * r))
        return [band(tx - r * 0.12, ty - r * 0.6, tx + r * 0.12, ty + r * 0.5, '#5A3A1A'),
                ellipse(tx, ty - r, r, r * 1.1, crown)]
    for tx, ty, r in [(90, near(90) + 30, 34), (150, near(150) + 46, 26), (560, near(560) + 40, 38),
                      (250, mid(250) + 10, 14), (300, mid(300) + 14, 12), (610, mid(610) + 14, 16)]:
        L += tree(tx, ty, r)
    # flowers in the near meadow
    for i in range(70):
        fx = (i * 97) % 640
        fy = near(fx) + 20 + (i * 53) % 90
        if abs(fx - (330 + 120 * math.sin((fy - 350) / 130 * 2.6))) < 60:
            continue
        L.append(ellipse(fx, fy, 3, 2.6, ['#FFF060', '#FF7090', '#FFFFFF', '#C070FF'][i % 4]))
    return sky, L


def render(scene, path):
    background, layers = scene()
    sub = [(0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)]
    yscale = PLAN_H / H
    out = bytearray()
    for py in range(H):
        rowlayers = [l for l in layers if l.box[1] - 2 <= (py + 1) * yscale and l.box[3] + 2 >= py * yscale]
        for px in range(W):
            here = [l for l in rowlayers if l.box[0] - 1 <= px + 1 and l.box[2] + 1 >= px]
            acc = [0.0, 0.0, 0.0]
            for sx, sy in sub:
                x, y = px + sx, (py + sy) * yscale
                c = background(x, y)
                for l in here:
                    if l.inside(x, y):
                        c = mix(c, l.colour(x, y), l.alpha)
                for i in range(3):
                    acc[i] += c[i]
            out += bytes(int(round(v / 4)) for v in acc)
    with open(path, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (W, H))
        f.write(out)


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] not in ('sunset', 'hills'):
        sys.exit('usage: draw.py sunset|hills OUT.ppm')
    render({'sunset': sunset, 'hills': hills}[sys.argv[1]], sys.argv[2])

#!/usr/bin/env python3
"""Generates the UI's icon atlas: assets/Resources/UI/Icons.png and Icons.atlas.

  tools/gen_ui_icons.py            write the atlas
  tools/gen_ui_icons.py --check    exit 1 if the committed atlas differs from the generator's

Every icon is white on transparent (images tint them) and is drawn from a few
shapes below; add an icon by adding a function to ICONS. Python 3 standard
library only; the output is deterministic.
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from content import png  # noqa: E402

SIZE = 64      # pixels per icon
PAD = 2        # transparent pixels around each icon
COLUMNS = 4
SAMPLES = 4    # per axis, for smooth edges
OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets", "Resources", "UI")

# Shapes are tests on a point (x, y) in 0..1 with y up.


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1, start=0.0, end=360.0):
    def test(x, y):
        d = math.hypot(x - cx, y - cy)
        if not r0 <= d <= r1:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start <= a <= end if start <= end else a >= start or a <= end
    return test


def box(x0, y0, x1, y1, r=0.0):
    def test(x, y):
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return x0 <= x <= x1 and y0 <= y <= y1 and dx * dx + dy * dy <= r * r
    return test


def polygon(*pts):
    def test(x, y):
        inside = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[i - 1]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return inside
    return test


def line(ax, ay, bx, by, w):
    def test(x, y):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - ax - t * vx, y - ay - t * vy) <= w / 2
    return test


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, *cut):
    return lambda x, y: a(x, y) and not any(c(x, y) for c in cut)


def circular_arrow(cx, cy, r, w):
    """Three quarters of a ring with an arrow head at its end (clockwise)."""
    head = polygon((cx + r - w * 1.3, cy + 0.02), (cx + r + w * 1.3, cy + 0.02), (cx + r, cy - w * 1.6))
    return union(ring(cx, cy, r - w / 2, r + w / 2, 0, 270), head)


def camera():
    body = box(0.12, 0.22, 0.88, 0.72, 0.08)
    bump = box(0.34, 0.66, 0.62, 0.80, 0.04)
    return minus(union(body, bump), ring(0.5, 0.47, 0.13, 0.19), box(0.72, 0.60, 0.80, 0.66))


def reset_all():
    cube = polygon((0.5, 0.66), (0.66, 0.57), (0.66, 0.39), (0.5, 0.30), (0.34, 0.39), (0.34, 0.57))
    return union(circular_arrow(0.5, 0.48, 0.34, 0.07), cube)


def sparkle():
    star = polygon((0.5, 0.92), (0.58, 0.58), (0.92, 0.5), (0.58, 0.42), (0.5, 0.08), (0.42, 0.42), (0.08, 0.5), (0.42, 0.58))
    small = polygon((0.8, 0.95), (0.83, 0.83), (0.95, 0.8), (0.83, 0.77), (0.8, 0.65), (0.77, 0.77), (0.65, 0.8), (0.77, 0.83))
    return union(star, small)


def mine():
    spikes = [line(0.5, 0.5, 0.5 + 0.4 * math.cos(a), 0.5 + 0.4 * math.sin(a), 0.08)
              for a in [i * math.pi / 4 for i in range(8)]]
    return minus(union(circle(0.5, 0.5, 0.26), *spikes), circle(0.42, 0.58, 0.06))


def cubes():
    def cube(x, y, s):
        return box(x, y, x + s, y + s, 0.03)
    return union(cube(0.12, 0.12, 0.34), cube(0.54, 0.12, 0.34), cube(0.33, 0.54, 0.34))


def reset_mark():
    return circular_arrow(0.5, 0.5, 0.34, 0.09)


def lock():
    return union(minus(box(0.2, 0.1, 0.8, 0.56, 0.06), circle(0.5, 0.36, 0.07), box(0.47, 0.18, 0.53, 0.34)),
                 ring(0.5, 0.56, 0.15, 0.24, 0, 180), box(0.26, 0.5, 0.35, 0.58), box(0.65, 0.5, 0.74, 0.58))


def check():
    return union(line(0.16, 0.52, 0.40, 0.26, 0.13), line(0.40, 0.26, 0.86, 0.76, 0.13))


def close():
    return union(line(0.2, 0.2, 0.8, 0.8, 0.13), line(0.2, 0.8, 0.8, 0.2, 0.13))


def arrow_left():
    return polygon((0.68, 0.12), (0.28, 0.5), (0.68, 0.88), (0.76, 0.8), (0.44, 0.5), (0.76, 0.2))


def arrow_right():
    return polygon((0.32, 0.12), (0.72, 0.5), (0.32, 0.88), (0.24, 0.8), (0.56, 0.5), (0.24, 0.2))


def gear():
    teeth = [box(0.44, 0.04, 0.56, 0.96, 0.02)]
    rotated = []
    for k in range(4):
        a = k * math.pi / 4
        c, s = math.cos(a), math.sin(a)
        rotated.append(lambda x, y, c=c, s=s: teeth[0](0.5 + (x - 0.5) * c + (y - 0.5) * s,
                                                        0.5 - (x - 0.5) * s + (y - 0.5) * c))
    return minus(union(circle(0.5, 0.5, 0.32), *rotated), circle(0.5, 0.5, 0.14))


def panel_round():
    """A rounded square for sliced panels: corners of radius 24 px, border 24."""
    return box(0.0, 0.0, 1.0, 1.0, 0.375)


def play():
    return polygon((0.28, 0.14), (0.84, 0.5), (0.28, 0.86))


def home():
    return union(polygon((0.5, 0.9), (0.1, 0.52), (0.9, 0.52)),
                 minus(box(0.2, 0.1, 0.8, 0.55), box(0.42, 0.1, 0.58, 0.36)))


def sound():
    return union(polygon((0.1, 0.38), (0.28, 0.38), (0.5, 0.18), (0.5, 0.82), (0.28, 0.62), (0.1, 0.62)),
                 ring(0.5, 0.5, 0.17, 0.23, 300, 60), ring(0.5, 0.5, 0.31, 0.37, 300, 60))


def unpaint():
    """A paint drop struck through."""
    drop = union(circle(0.5, 0.36, 0.25), polygon((0.5, 0.92), (0.28, 0.47), (0.72, 0.47)))
    return union(minus(drop, line(0.12, 0.88, 0.88, 0.12, 0.2)), line(0.14, 0.86, 0.86, 0.14, 0.08))


def detonate():
    """A mine going off: the mine and a burst over it."""
    rays = [line(0.5 + 0.3 * math.cos(a), 0.62 + 0.3 * math.sin(a), 0.5 + 0.44 * math.cos(a),
                 0.62 + 0.44 * math.sin(a), 0.07) for a in [math.pi * (0.1 + 0.2 * i) for i in range(5)]]
    return union(minus(circle(0.5, 0.34, 0.22), circle(0.43, 0.41, 0.05)), box(0.44, 0.52, 0.56, 0.62), *rays)


def music():
    return union(circle(0.3, 0.24, 0.13), circle(0.72, 0.32, 0.13), box(0.37, 0.24, 0.45, 0.84),
                 box(0.79, 0.32, 0.87, 0.92), polygon((0.37, 0.84), (0.87, 0.92), (0.87, 0.78), (0.37, 0.70)))


def globe():
    meridian = (lambda x, y: abs(((x - 0.5) / 0.16) ** 2 + ((y - 0.5) / 0.37) ** 2 - 1) < 0.35)
    return union(ring(0.5, 0.5, 0.33, 0.40), line(0.14, 0.5, 0.86, 0.5, 0.06), line(0.5, 0.14, 0.5, 0.86, 0.06),
                 meridian)


def shadow():
    """A cube and its shadow on the ground."""
    top = polygon((0.42, 0.86), (0.66, 0.76), (0.42, 0.66), (0.18, 0.76))
    front = union(polygon((0.18, 0.72), (0.4, 0.62), (0.4, 0.36), (0.18, 0.46)),
                  polygon((0.44, 0.62), (0.66, 0.72), (0.66, 0.46), (0.44, 0.36)))
    return union(top, front, polygon((0.44, 0.3), (0.92, 0.22), (0.72, 0.1), (0.24, 0.18)))


def magnifier():
    return union(ring(0.42, 0.58, 0.2, 0.28), line(0.6, 0.4, 0.86, 0.14, 0.12))


# Names the game looks up, then general ones.
ICONS = [
    ("icon_theme0_131", camera), ("icon_theme0_53", reset_all), ("icon_theme0_146", sparkle),
    ("icon_theme0_145", mine), ("icon_theme0_129", cubes), ("reset_mark", reset_mark),
    ("lock", lock), ("check", check), ("close", close), ("arrow_left", arrow_left),
    ("arrow_right", arrow_right), ("settings", gear), ("play", play), ("home", home), ("sound", sound),
    ("panel_round", panel_round), ("unpaint", unpaint), ("detonate", detonate), ("music", music),
    ("globe", globe), ("shadow", shadow), ("magnifier", magnifier),
]


def render(shape):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / SIZE
                    y = 1 - (py + (sy + 0.5) / SAMPLES) / SIZE
                    hits += shape(x, y)
            row.append((255, 255, 255, round(255 * hits / (SAMPLES * SAMPLES))))
        rows.append(row)
    return rows  # top row first


def build():
    cell = SIZE + 2 * PAD
    count = len(ICONS)
    rows_n = (count + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * cell, rows_n * cell
    sheet = [[(255, 255, 255, 0)] * width for _ in range(height)]
    sprites = {}
    for i, (name, make) in enumerate(ICONS):
        col, row = i % COLUMNS, i // COLUMNS
        x0, top = col * cell + PAD, row * cell + PAD
        for y, line_px in enumerate(render(make())):
            sheet[top + y][x0:x0 + SIZE] = line_px
        # Atlas rectangles count rows from the bottom of the texture.
        sprites[name] = [x0, height - (top + SIZE), SIZE, SIZE]
    atlas = {"_generated": "by tools/gen_ui_icons.py; edit the generator, not this file",
             "texture": "UI/Icons", "sprites": sprites}
    return png.encode(sheet), (json.dumps(atlas, indent=1, sort_keys=True) + "\n").encode()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    image, atlas = build()
    files = {os.path.join(OUT, "Icons.png"): image, os.path.join(OUT, "Icons.atlas"): atlas}
    if args.check:
        stale = []
        for path, data in files.items():
            try:
                with open(path, "rb") as f:
                    old = f.read()
            except OSError:
                old = None
            if old is None or (png.decode(old) != png.decode(data) if path.endswith(".png") else old != data):
                stale.append(path)
        for p in stale:
            print("stale: " + p, file=sys.stderr)
        return 1 if stale else 0
    os.makedirs(OUT, exist_ok=True)
    for path, data in files.items():
        with open(path, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

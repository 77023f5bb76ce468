"""The game's window icon: a block of voxels with one knocked loose.

UI/AppIcon.png, 64 x 64 RGBA, drawn in isometric view: each voxel is three
shaded faces (top, left, right) painted back to front, 4 x 4 supersampled.
"""
from . import png

OWNED = ["UI/AppIcon.png"]

SIZE = 64
SS = 4
EDGE = 7.0  # pixels along a voxel's edge in the picture
TOP, LEFT, RIGHT = (255, 201, 60), (214, 140, 28), (160, 96, 18)  # the badge yellow, shaded
LOOSE = [(96, 170, 255), (52, 118, 214), (30, 80, 160)]


def _project(x, y, z):
    # Isometric: x to the lower right, z to the lower left, y up.
    px = (x - z) * EDGE * 0.866
    py = (x + z) * EDGE * 0.5 - y * EDGE
    return px + SIZE / 2, py + SIZE / 2 + 2


def _faces(x, y, z):
    p = lambda a, b, c: _project(x + a, y + b, z + c)
    top = [p(0, 1, 0), p(1, 1, 0), p(1, 1, 1), p(0, 1, 1)]
    left = [p(0, 1, 1), p(1, 1, 1), p(1, 0, 1), p(0, 0, 1)]
    right = [p(1, 1, 0), p(1, 1, 1), p(1, 0, 1), p(1, 0, 0)]
    return top, left, right


def _inside(poly, x, y):
    hit = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            hit = not hit
    return hit


def _voxels():
    block = [(x, y, z, (TOP, LEFT, RIGHT)) for x in range(3) for y in range(3) for z in range(3)
             if (x, y, z) != (2, 2, 2)]
    block.append((3.1, 3.3, 2.4, tuple(LOOSE)))  # the knocked-out corner, flying off
    # Back to front: far (small x + z) and low first.
    return sorted(block, key=lambda v: (v[0] + v[2], v[1]))


def image():
    n = SIZE * SS
    canvas = [[None] * n for _ in range(n)]
    # Centre the block (3 voxels, origin at its middle).
    for x, y, z, colours in _voxels():
        polys = _faces(x - 1.5, y - 1.5, z - 1.5)
        for poly, colour in zip(polys, colours):
            pts = [(px * SS, py * SS) for px, py in poly]
            xs, ys = [p[0] for p in pts], [p[1] for p in pts]
            for j in range(max(0, int(min(ys))), min(n, int(max(ys)) + 1)):
                for i in range(max(0, int(min(xs))), min(n, int(max(xs)) + 1)):
                    if _inside(pts, i + 0.5, j + 0.5):
                        canvas[j][i] = colour
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0, 0, 0, 0]
            for j in range(SS):
                for i in range(SS):
                    c = canvas[y * SS + j][x * SS + i]
                    if c:
                        acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 1
            k = acc[3]
            row.append((acc[0] // k, acc[1] // k, acc[2] // k, 255 * k // (SS * SS)) if k else (0, 0, 0, 0))
        rows.append(row)
    return rows


def generate():
    return {"UI/AppIcon.png": png.encode(image())}

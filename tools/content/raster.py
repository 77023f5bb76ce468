"""A tiny software rasterizer for previews and map thumbnails: orthographic,
z-buffered, flat Lambert shading."""
import math

from . import png


def _view(yaw, pitch):
    cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    cp, sp = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))

    def f(p):
        x, y, z = p
        x, z = cy * x - sy * z, sy * x + cy * z
        y, z = cp * y - sp * z, sp * y + cp * z
        return (x, y, z)
    return f


def render(tris, width, height, yaw=35.0, pitch=30.0, background=(226, 232, 238), light=(-0.4, 0.8, 0.45),
           bounds=None, margin=0.06):
    """tris: (p0, p1, p2, rgb, normal). Returns image rows (top first). The
    view looks along -z after turning the scene by yaw (about y) and pitch."""
    view = _view(yaw, pitch)
    ln = math.sqrt(sum(c * c for c in light))
    light = tuple(c / ln for c in light)
    proj = [(view(t[0]), view(t[1]), view(t[2]), t[3], t[4]) for t in tris]
    if bounds is None:
        xs = [p[0] for t in proj for p in t[:3]]
        ys = [p[1] for t in proj for p in t[:3]]
        bounds = (min(xs), max(xs), min(ys), max(ys))
    x0, x1, y0, y1 = bounds
    scale = min(width * (1 - 2 * margin) / max(x1 - x0, 1e-9), height * (1 - 2 * margin) / max(y1 - y0, 1e-9))
    ox = width / 2 - scale * (x0 + x1) / 2
    oy = height / 2 + scale * (y0 + y1) / 2
    zbuf = [[-math.inf] * width for _ in range(height)]
    img = [[background + (255,)] * width for _ in range(height)]
    for a, b, c, rgb, n in proj:
        shade = 0.58 + 0.42 * max(0.0, sum(n[k] * light[k] for k in range(3)))
        col = tuple(min(255, int(ch * shade)) for ch in rgb) + (255,)
        pts = [(ox + scale * p[0], oy - scale * p[1], p[2]) for p in (a, b, c)]
        minx = max(0, int(math.floor(min(p[0] for p in pts))))
        maxx = min(width - 1, int(math.ceil(max(p[0] for p in pts))))
        miny = max(0, int(math.floor(min(p[1] for p in pts))))
        maxy = min(height - 1, int(math.ceil(max(p[1] for p in pts))))
        (ax, ay, az), (bx, by, bz), (cx, cy, cz) = pts
        area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
        if abs(area) < 1e-9:
            continue
        for y in range(miny, maxy + 1):
            py = y + 0.5
            row, zrow = img[y], zbuf[y]
            for x in range(minx, maxx + 1):
                px = x + 0.5
                w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area
                w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area
                w2 = 1 - w0 - w1
                if w0 < -1e-6 or w1 < -1e-6 or w2 < -1e-6:
                    continue
                z = w0 * az + w1 * bz + w2 * cz
                if z > zrow[x]:
                    zrow[x] = z
                    row[x] = col
    return img


def rotate_normal(n, yaw, pitch):
    return _view(yaw, pitch)(n)


def hstack(images, gap=4, background=(255, 255, 255, 255)):
    h = max(len(i) for i in images)
    rows = []
    for y in range(h):
        row = []
        for k, im in enumerate(images):
            if k:
                row += [background] * gap
            row += im[y] if y < len(im) else [background] * len(im[0])
        rows.append(row)
    return rows


def vstack(images, gap=4, background=(255, 255, 255, 255)):
    w = max(len(i[0]) for i in images)
    rows = []
    for k, im in enumerate(images):
        if k:
            rows += [[background] * w for _ in range(gap)]
        rows += [r + [background] * (w - len(r)) for r in im]
    return rows


def save(path, rows):
    with open(path, "wb") as f:
        f.write(png.encode(rows))

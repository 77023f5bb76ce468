"""A small surface voxelizer that follows the game's rules closely enough to
judge the content: triangles sampled on a lattice into cubic cells along the
longest side, each cell keeping the texture coordinate of the sample nearest
its centre, sparse cells dropped by the running-average threshold. Used for
previews, the showroom models and the content checks; the game's own
voxelizer is the reference for play.
"""
import math

from .geometry import add, mul, sub, dot


def _cells_of(tris, level, step_fraction):
    lo = [min(t[k][a] for t in tris for k in range(3)) for a in range(3)]
    hi = [max(t[k][a] for t in tris for k in range(3)) for a in range(3)]
    size = [hi[a] - lo[a] for a in range(3)]
    edge = max(size) / level * 1.00001
    origin = [lo[a] - (0.0 if size[a] > edge else (edge - size[a]) * 0.5) for a in range(3)]
    step = edge * step_fraction
    cells = {}  # key -> [best distance squared, uv, samples]; dicts keep insertion order

    def record(p, w, uvs):
        q = (p[0] - origin[0], p[1] - origin[1], p[2] - origin[2])
        key = (math.floor(q[0] / edge), math.floor(q[1] / edge), math.floor(q[2] / edge))
        c = ((key[0] + 0.5) * edge, (key[1] + 0.5) * edge, (key[2] + 0.5) * edge)
        d2 = (q[0] - c[0]) ** 2 + (q[1] - c[1]) ** 2 + (q[2] - c[2]) ** 2
        cell = cells.get(key)
        if cell is None or d2 < cell[0]:
            sw = w[0] + w[1] + w[2]
            if sw <= 0:
                uv = uvs[0]
            else:
                uv = tuple((uvs[0][k] * w[0] + uvs[1][k] * w[1] + uvs[2][k] * w[2]) / sw for k in range(2))
            if cell is None:
                cells[key] = [d2, uv, 1]
                return
            cell[0], cell[1] = d2, uv
        cell[2] += 1

    def length(v):
        return math.sqrt(dot(v, v))

    for t in tris:
        a, b, c = t[0], t[1], t[2]
        uvs = (t[3], t[4], t[5])
        ab, bc, ca = sub(b, a), sub(c, b), sub(a, c)
        lab, lbc, lca = length(ab), length(bc), length(ca)
        dab = mul(ab, 1 / lab) if lab > 1e-5 else (0, 0, 0)
        dbc = mul(bc, 1 / lbc) if lbc > 1e-5 else (0, 0, 0)
        dac = mul(ca, -1 / lca) if lca > 1e-5 else (0, 0, 0)

        def weights(p):
            from .geometry import cross
            return (length(cross(sub(c, b), sub(p, b))), length(cross(sub(a, c), sub(p, c))),
                    length(cross(sub(b, a), sub(p, a))))
        s = 0.0
        while s < lab:
            lim = lca * (1 - s / lab)
            if lim > 0:
                tt = 0.0
                while True:
                    p = add(add(a, mul(dab, s)), mul(dac, tt))
                    record(p, weights(p), uvs)
                    tt += step
                    if tt >= lim:
                        break
            s += step
        if lbc > 0:
            s = 0.0
            while True:
                p = add(b, mul(dbc, s))
                w = weights(p)
                record(p, (0.0, w[1], w[2]), uvs)
                s += step
                if s >= lbc:
                    break
        record(c, (0.0, 0.0, 1.0), uvs)

    counts = [v[2] for v in cells.values()]
    avg = counts[0] if counts else 0
    for n in counts:
        avg = (avg + n) * 0.5
    threshold = math.floor(avg * 0.05)
    kept = {k: v[1] for k, v in cells.items() if v[2] > threshold}
    return kept, edge, origin


def voxelize(tris, level, step_fraction=0.125):
    """Returns (cells {key: uv}, edge, origin) for a list of builder triangles."""
    return _cells_of(tris, level, step_fraction)


FACES = [
    ((1, 0, 0), [(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)]),
    ((-1, 0, 0), [(0, 0, 0), (0, 0, 1), (0, 1, 1), (0, 1, 0)]),
    ((0, 1, 0), [(0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0)]),
    ((0, -1, 0), [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)]),
    ((0, 0, 1), [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]),
    ((0, 0, -1), [(0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0)]),
]


def exposed_quads(cells, edge, origin):
    """(corners, normal, uv) of every cube face that no other cell covers."""
    out = []
    for key, uv in cells.items():
        for n, corners in FACES:
            if (key[0] + n[0], key[1] + n[1], key[2] + n[2]) in cells:
                continue
            pts = [tuple(origin[a] + (key[a] + c[a]) * edge for a in range(3)) for c in corners]
            out.append((pts, n, uv))
    return out

"""Flat-shaded low-poly meshes with palette texture coordinates, and OBJ text.

A face's look is a swatch name of the mesh's palette, "paint"
(texture coordinates spread across the palette's paint square), or a split
("cols", [(t0, t1, look), ...]) / ("rows", [...]) that cuts the face into
strips along its first or second edge, each with its own look. None leaves a
face or strip out where another part covers it, so that the voxelizer finds
no surface inside the model.

A closed builder (the vehicles) keeps its faces as polygons until `seal`:
where two parts touch face to face, the shared area is cut out of both
faces, so parts built as separate solids make one closed hull with nothing
inside; then each polygon is cut into the triangles that the voxelizer
samples most cheaply.
"""
import math


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def lerp(a, b, t):
    return add(a, mul(sub(b, a), t))


def normalize(a):
    n = math.sqrt(dot(a, a))
    return (0.0, 0.0, 0.0) if n <= 1e-12 else mul(a, 1.0 / n)


def newell(points):
    n = [0.0, 0.0, 0.0]
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        n[0] += (p[1] - q[1]) * (p[2] + q[2])
        n[1] += (p[2] - q[2]) * (p[0] + q[0])
        n[2] += (p[0] - q[0]) * (p[1] + q[1])
    return normalize(tuple(n))


def centroid(points):
    s = (0.0, 0.0, 0.0)
    for p in points:
        s = add(s, p)
    return mul(s, 1.0 / len(points))


class MeshBuilder:
    def __init__(self, palette, name, closed=False):
        self.palette = palette
        self.name = name
        self.tris = []  # (p0, p1, p2, uv0, uv1, uv2, normal)
        self.paint_box = None  # (min, max) that "paint" coordinates span
        self.closed = closed
        self.faces = []  # closed: (points, look, normal) until seal()

    # ---------------------------------------------------------------- faces
    def _uv(self, look, p):
        if look != "paint":
            return self.palette.uv(look)
        lo, hi = self.paint_box
        size = sub(hi, lo)
        s = (p[2] - lo[2]) / size[2]
        t = 0.65 * (p[1] - lo[1]) / size[1] + 0.35 * (p[0] - lo[0]) / size[0]
        return self.palette.paint_uv(s, t)

    def polygon(self, points, look, outward=None):
        """A planar convex polygon; `outward` is a point it must face away from."""
        points = list(points)
        n = newell(points)
        if outward is not None and dot(n, sub(centroid(points), outward)) < 0:
            points.reverse()
            n = mul(n, -1.0)
        if n == (0.0, 0.0, 0.0):
            return
        if isinstance(look, tuple):
            raise ValueError("split looks need a quad")
        if self.closed:
            self.faces.append((points, look, n))
            return
        for i in range(1, len(points) - 1):
            a, b, c = points[0], points[i], points[i + 1]
            self.tris.append((a, b, c, self._uv(look, a), self._uv(look, b), self._uv(look, c), n))

    def quad(self, p0, p1, p2, p3, look, outward):
        """p0 -> p1 is the first edge ("cols" run along it), p0 -> p3 the second."""
        if isinstance(look, tuple):
            kind, parts = look
            for t0, t1, sub_look in parts:
                if sub_look is None:  # a strip left open: another part covers it
                    continue
                if kind == "cols":
                    q = (lerp(p0, p1, t0), lerp(p0, p1, t1), lerp(p3, p2, t1), lerp(p3, p2, t0))
                else:
                    q = (lerp(p0, p3, t0), lerp(p1, p2, t0), lerp(p1, p2, t1), lerp(p0, p3, t1))
                self.quad(*q, sub_look, outward)
            return
        self.polygon((p0, p1, p2, p3), look, outward)

    # ----------------------------------------------------------- primitives
    def hexa(self, b, t, faces, default="paint"):
        """A six-sided solid from its bottom corners b and top corners t, each
        in the order (-x, -z), (+x, -z), (+x, +z), (-x, +z).

        `faces` maps left/right/front/back/top/bottom to looks; a face given
        None is left out (it is hidden inside another part). Faces split by
        "cols" along z (left, right) or x (front, back, top, bottom), by
        "rows" upwards (along z for top and bottom)."""
        mid = centroid(list(b) + list(t))
        layout = {
            "left": (b[0], b[3], t[3], t[0]),
            "right": (b[1], b[2], t[2], t[1]),
            "front": (b[3], b[2], t[2], t[3]),
            "back": (b[0], b[1], t[1], t[0]),
            "top": (t[0], t[1], t[2], t[3]),
            "bottom": (b[0], b[1], b[2], b[3]),
        }
        for name, q in layout.items():
            look = faces.get(name, default)
            if look is not None:
                self.quad(*q, look, mid)

    def loft(self, y0, rect0, y1, rect1, faces, default="paint"):
        """A solid between two horizontal rectangles (x0, x1, z0, z1); see hexa."""
        def corners(y, r):
            x0, x1, z0, z1 = r
            return [(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1)]
        self.hexa(corners(y0, rect0), corners(y1, rect1), faces, default)

    def box(self, x0, x1, y0, y1, z0, z1, faces=None, default="paint"):
        self.loft(y0, (x0, x1, z0, z1), y1, (x0, x1, z0, z1), faces or {}, default)

    def cylinder_x(self, cx, cy, cz, radius, x0, x1, sides, tread, caps):
        """A prism around an axis parallel to x. `caps` maps "-x"/"+x" to a
        list of (outer radius fraction, look) rings from the outside in."""
        ring = [(cy + radius * math.cos(2 * math.pi * (i + 0.5) / sides),
                 cz + radius * math.sin(2 * math.pi * (i + 0.5) / sides)) for i in range(sides)]
        axis_mid = (0.5 * (x0 + x1), cy, cz)
        for i in range(sides):
            (ya, za), (yb, zb) = ring[i], ring[(i + 1) % sides]
            self.polygon(((x0, ya, za), (x1, ya, za), (x1, yb, zb), (x0, yb, zb)), tread, axis_mid)
        for side, x in (("-x", x0), ("+x", x1)):
            rings = caps.get(side, [(1.0, tread)])
            inside = (x1 if side == "-x" else x0, cy, cz)
            for k, (frac, look) in enumerate(rings):
                inner = rings[k + 1][0] if k + 1 < len(rings) else 0.0
                pts = lambda f: [(x, cy + (ya - cy) * f, cz + (za - cz) * f) for ya, za in ring]
                outer_pts, inner_pts = pts(frac), pts(inner)
                if inner <= 0.0:
                    self.polygon(outer_pts, look, inside)
                else:
                    for i in range(sides):
                        j = (i + 1) % sides
                        self.polygon((outer_pts[i], outer_pts[j], inner_pts[j], inner_pts[i]), look, inside)

    def cylinder_z(self, cx, cy, radius_x, radius_y, z0, z1, sides, body, caps):
        """An elliptic prism around an axis parallel to z, caps by look."""
        ring = [(cx + radius_x * math.cos(2 * math.pi * i / sides),
                 cy + radius_y * math.sin(2 * math.pi * i / sides)) for i in range(sides)]
        mid = (cx, cy, 0.5 * (z0 + z1))
        for i in range(sides):
            (xa, ya), (xb, yb) = ring[i], ring[(i + 1) % sides]
            self.polygon(((xa, ya, z0), (xb, yb, z0), (xb, yb, z1), (xa, ya, z1)), body, mid)
        for z, look in ((z0, caps.get("back", body)), (z1, caps.get("front", body))):
            if look is not None:
                self.polygon([(x, y, z) for x, y in ring], look, mid)

    def lathe_z(self, cx, cy, radius_x, radius_y, profile, sides):
        """A closed solid around an axis parallel to z: an elliptic section
        whose radii grow by g at each profile point (z, g, look), in order of
        z; `look` covers the stretch up to the next point. Two points at the
        same z make a step (a ring facing along the axis); the ends are
        capped with the first and last looks."""
        def ring(z, g):
            return [(cx + (radius_x + g) * math.cos(2 * math.pi * i / sides),
                     cy + (radius_y + g) * math.sin(2 * math.pi * i / sides), z) for i in range(sides)]
        rings = [ring(z, g) for z, g, _ in profile]
        for k in range(len(profile) - 1):
            (za, ga, look), (zb, gb, _) = profile[k], profile[k + 1]
            if za == zb and ga == gb:
                continue
            # Away from the axis; a step faces back where the section grows, forward where it shrinks.
            inner = (cx, cy, za + (1.0 if gb > ga else -1.0)) if za == zb else (cx, cy, 0.5 * (za + zb))
            for i in range(sides):
                j = (i + 1) % sides
                q = (rings[k][i], rings[k][j], rings[k + 1][j], rings[k + 1][i])
                self.polygon(q, look, inner)
        self.polygon(rings[0], profile[0][2], (cx, cy, profile[0][0] + 1.0))
        self.polygon(rings[-1], profile[-1][2], (cx, cy, profile[-1][0] - 1.0))

    # ------------------------------------------------------------------ seal
    def seal(self, cells=32, step_fraction=0.125):
        """Turns a closed builder's polygons into triangles: touching parts
        are joined (see `weld`), and each polygon is split into the triangles
        that the voxelizer samples in the fewest points at `cells` cells along
        the longest side (see `triangulate`)."""
        lo = [min(p[k] for f in self.faces for p in f[0]) for k in range(3)]
        hi = [max(p[k] for f in self.faces for p in f[0]) for k in range(3)]
        step = max(h - l for h, l in zip(hi, lo)) / cells * step_fraction
        for points, look, n in weld(self.faces):
            for a, b, c in triangulate(points, step):
                self.tris.append((a, b, c, self._uv(look, a), self._uv(look, b), self._uv(look, c), n))
        self.faces = []

    # ------------------------------------------------------------ transform
    def bounds(self):
        lo = [math.inf] * 3
        hi = [-math.inf] * 3
        for tri in self.tris:
            for p in tri[:3]:
                for k in range(3):
                    lo[k] = min(lo[k], p[k])
                    hi[k] = max(hi[k], p[k])
        return tuple(lo), tuple(hi)

    def transform(self, offset, scale):
        self.tris = [tuple(mul(add(p, offset), scale) for p in t[:3]) + t[3:] for t in self.tris]

    def place(self, scale, base_fraction):
        """Centres x and z on the origin and puts the lowest point at
        -base_fraction of the height, then scales."""
        lo, hi = self.bounds()
        h = hi[1] - lo[1]
        offset = (-(lo[0] + hi[0]) / 2, -lo[1] - base_fraction * h, -(lo[2] + hi[2]) / 2)
        self.transform(offset, scale)


# ------------------------------------------------------------------ welding
AREA_EPS = 1e-8  # smaller overlaps or pieces (in square metres) count as none
LINE_EPS = 1e-9


def _basis(n):
    """Two unit vectors spanning the plane with normal n."""
    axis = min(((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)), key=lambda a: abs(dot(a, n)))
    u = normalize(cross(n, axis))
    return u, cross(n, u)


def _area2(poly):
    return 0.5 * sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(poly, poly[1:] + poly[:1]))


def _clip(poly, a, b, keep_left):
    """The part of a convex polygon left (or right) of the line a -> b."""
    def side(p):
        v = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
        return v if keep_left else -v
    out = []
    for i, p in enumerate(poly):
        q = poly[(i + 1) % len(poly)]
        sp, sq = side(p), side(q)
        if sp >= -LINE_EPS:
            out.append(p)
        if (sp > LINE_EPS and sq < -LINE_EPS) or (sp < -LINE_EPS and sq > LINE_EPS):
            t = sp / (sp - sq)
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return _tidy(out)


def _tidy(poly):
    """Drops repeated corners and corners on a straight edge."""
    pts = []
    for p in poly:
        if not pts or abs(p[0] - pts[-1][0]) > LINE_EPS or abs(p[1] - pts[-1][1]) > LINE_EPS:
            pts.append(p)
    if len(pts) > 1 and abs(pts[0][0] - pts[-1][0]) <= LINE_EPS and abs(pts[0][1] - pts[-1][1]) <= LINE_EPS:
        pts.pop()
    changed = True
    while changed and len(pts) >= 3:
        changed = False
        for i in range(len(pts)):
            p, q, r = pts[i - 1], pts[i], pts[(i + 1) % len(pts)]
            if abs((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])) <= LINE_EPS:
                del pts[i]
                changed = True
                break
    return pts if len(pts) >= 3 else []


def _subtract(poly, hole):
    """Convex pieces of a convex polygon outside a convex hole (both counter-clockwise)."""
    inside = poly
    for i in range(len(hole)):
        inside = _clip(inside, hole[i], hole[(i + 1) % len(hole)], True)
        if _area2(inside) <= AREA_EPS:
            return [poly]  # no overlap worth cutting
    pieces, rest = [], poly
    for i in range(len(hole)):
        a, b = hole[i], hole[(i + 1) % len(hole)]
        out = _clip(rest, a, b, False)
        if _area2(out) > AREA_EPS:
            pieces.append(out)
        rest = _clip(rest, a, b, True)
        if _area2(rest) <= AREA_EPS:
            break
    return pieces


def weld(faces):
    """Cuts out of every face the area where it touches a face of another
    part: the same plane, facing the other way. Both faces lose it, so two
    solids built against each other become one closed hull."""
    def plane(f):
        return f[2], dot(f[2], centroid(f[0]))

    by_normal = {}
    for k, f in enumerate(faces):
        by_normal.setdefault(tuple(round(c, 4) for c in f[2]), []).append(k)
    out = []
    for f in faces:
        n, d = plane(f)
        others = [faces[k] for k in by_normal.get(tuple(round(-c, 4) for c in n), [])
                  if abs(plane(faces[k])[1] + d) < 1e-6]
        if not others:
            out.append(f)
            continue
        u, v = _basis(n)
        flat = lambda pts: [(dot(p, u), dot(p, v)) for p in pts]
        ccw = lambda poly: poly if _area2(poly) > 0 else poly[::-1]
        pieces = [ccw(flat(f[0]))]
        for g in others:
            hole = ccw(flat(g[0]))
            pieces = [piece for p in pieces for piece in _subtract(p, hole)]
        if pieces == [ccw(flat(f[0]))]:
            out.append(f)
            continue
        base = mul(n, d)
        for piece in pieces:
            pts = [add(base, add(mul(u, x), mul(v, y))) for x, y in piece]
            if dot(newell(pts), n) < 0:
                pts.reverse()
            out.append((pts, f[1], f[2]))
    return out


# ------------------------------------------------------------- triangulation
def _length(v):
    return math.sqrt(dot(v, v))


def samples(a, b, c, step):
    """About how many points the voxelizer samples on triangle (a, b, c): it
    walks lines parallel to AC, a step apart along AB, a point a step apart
    along each, then edge BC. The first corner decides the lattice, so a
    sharp or very blunt corner at a costs far more than the area."""
    lab, lca, lbc = _length(sub(b, a)), _length(sub(a, c)), _length(sub(c, b))
    return lab * lca / (2 * step * step) + lab / (2 * step) + lbc / step + 1.5


def first_corner(a, b, c):
    """The triangle's corners turned (keeping the winding) to start at the
    corner whose angle is nearest a right angle: the cheapest to sample."""
    def bend(t):  # |cos| of the angle at t[0]
        u, v = sub(t[1], t[0]), sub(t[2], t[0])
        return abs(dot(u, v)) / max(_length(u) * _length(v), 1e-30)
    return min([(a, b, c), (b, c, a), (c, a, b)], key=bend)


def triangulate(points, step):
    """Triangles of a planar convex polygon, the cheapest to sample of every
    split along its diagonals and of a fan around its centre, each started at
    its cheapest corner."""
    n = len(points)
    cost = lambda a, b, c: samples(*first_corner(a, b, c), step)
    if n == 3:
        return [first_corner(*points)]
    # best[i][j]: cheapest split of the corners i..j (j > i + 1) closed by the chord j -> i.
    best = [[(0.0, None)] * n for _ in range(n)]
    for span in range(2, n):
        for i in range(n - span):
            j = i + span
            best[i][j] = min(((best[i][k][0] + best[k][j][0] + cost(points[i], points[k], points[j]), k)
                              for k in range(i + 1, j)), key=lambda e: e[0])

    def collect(i, j, out):
        if j - i < 2:
            return
        k = best[i][j][1]
        collect(i, k, out)
        out.append(first_corner(points[i], points[k], points[j]))
        collect(k, j, out)

    tris = []
    collect(0, n - 1, tris)
    if n > 4:
        mid = centroid(points)
        fan = [first_corner(mid, points[i], points[(i + 1) % n]) for i in range(n)]
        if sum(samples(*t, step) for t in fan) < best[0][n - 1][0]:
            return fan
    return tris


def fmt(v):
    s = "%.5f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def to_obj(builder, header):
    """OBJ text of one group, shared positions / coordinates / normals."""
    vs, vts, vns = {}, {}, {}
    lines_v, lines_vt, lines_vn, lines_f = [], [], [], []

    def index(table, lines, prefix, key):
        if key not in table:
            table[key] = len(table) + 1
            lines.append(prefix + " " + " ".join(key))
        return table[key]

    for tri in builder.tris:
        n = tuple(fmt(c) for c in tri[6])
        corners = []
        for k in range(3):
            p = tuple(fmt(c) for c in tri[k])
            uv = tuple(fmt(c) for c in tri[3 + k])
            corners.append("%d/%d/%d" % (index(vs, lines_v, "v", p), index(vts, lines_vt, "vt", uv),
                                         index(vns, lines_vn, "vn", n)))
        lines_f.append("f " + " ".join(corners))
    out = ["# " + line for line in header] + ["o " + builder.name]
    return "\n".join(out + lines_v + lines_vt + lines_vn + lines_f) + "\n"

"""The content generator's closed hulls and triangle layout: parts that touch
face to face lose the shared area on both faces and nothing else; polygons
become triangles that cover them exactly, keep their facing and start at the
corner nearest a right angle."""
import math
import os
import sys
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)

from content import geometry  # noqa: E402
from content.geometry import cross, dot, sub  # noqa: E402


class Swatches:
    """A stand-in palette: every look maps to one coordinate."""

    def uv(self, look):
        return (0.5, 0.5)


def area(t):
    return 0.5 * math.sqrt(dot(cross(sub(t[1], t[0]), sub(t[2], t[0])), cross(sub(t[1], t[0]), sub(t[2], t[0]))))


def facing(t):
    """The triangle's winding normal, unit length."""
    return geometry.normalize(cross(sub(t[1], t[0]), sub(t[2], t[0])))


def bend(t):
    """|cos| of the angle at the triangle's first corner."""
    u, v = sub(t[1], t[0]), sub(t[2], t[0])
    return abs(dot(u, v)) / math.sqrt(dot(u, u) * dot(v, v))


def sealed(*boxes):
    m = geometry.MeshBuilder(Swatches(), "test", closed=True)
    for b in boxes:
        m.box(*b, default="trim")
    m.seal()
    return m.tris


def area_in_plane(tris, normal, axis, at):
    return sum(area(t) for t in tris
               if all(abs(p[axis] - at) < 1e-9 for p in t[:3]) and dot(t[6], normal) > 0.999)


class ClosedHulls(unittest.TestCase):
    def test_touching_parts_lose_the_shared_area_on_both_faces_only(self):
        # A 2 m cube with a 1 m block standing on it, and a plate against its side that overhangs it.
        tris = sealed((0, 2, 0, 2, 0, 2), (0.5, 1.5, 2, 3, 0.5, 1.5), (2, 2.1, 1, 3, 1, 3))
        cases = [
            ("cube top, less the block's foot", (0, 1, 0), 1, 2.0, 4 - 1),
            ("block's foot", (0, -1, 0), 1, 2.0, 0),
            ("cube side, less the plate", (1, 0, 0), 0, 2.0, 4 - 1),
            ("plate's back, less the cube", (-1, 0, 0), 0, 2.0, 4 - 1),
            ("plate's front", (1, 0, 0), 0, 2.1, 4),
        ]
        for what, normal, axis, at, expected in cases:
            self.assertAlmostEqual(area_in_plane(tris, normal, axis, at), expected, places=9, msg=what)
        # Everything else is untouched: the three solids' surface less twice each contact.
        self.assertAlmostEqual(sum(area(t) for t in tris), 24 + 6 + (2 * 4 + 4 * 0.2) - 2 * (1 + 1), places=9)

    def test_parts_that_only_meet_along_an_edge_or_face_the_same_way_keep_their_faces(self):
        for what, second in (("edge to edge", (1, 2, 1, 2, 0, 1)), ("bottoms side by side", (0.5, 1.5, 0, 1, 0.5, 1.5))):
            tris = sealed((0, 1, 0, 1, 0, 1), second)
            self.assertAlmostEqual(sum(area(t) for t in tris), 12, places=9, msg=what)
            self.assertEqual(len(tris), 24, what)

    def test_every_triangle_faces_as_its_face_does(self):
        for t in sealed((0, 2, 0, 2, 0, 2), (0.5, 1.5, 2, 3, 0.5, 1.5)):
            self.assertGreater(dot(facing(t), t[6]), 0.999)


class TriangleLayout(unittest.TestCase):
    STEP = 0.01

    def polygons(self):
        ring = [(math.cos(2 * math.pi * i / 16), math.sin(2 * math.pi * i / 16), 0.0) for i in range(16)]
        return {
            "16-gon": ring,
            "thin strip": [(0, 0, 0), (3, 0, 0), (3, 0.02, 0), (0, 0.02, 0)],
            "trapezoid": [(0, 0, 0), (2, 0, 0), (1.8, 1, 0), (0.3, 1, 0)],
            "sliver triangle": [(0, 0, 0), (1, 0, 0), (0.3, 0.01, 0)],
        }

    def test_triangles_cover_the_polygon_facing_its_way_and_start_nearest_a_right_angle(self):
        for name, poly in self.polygons().items():
            with self.subTest(name):
                tris = geometry.triangulate(poly, self.STEP)
                n = len(poly)
                expected = 0.5 * abs(sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(poly, poly[1:] + poly[:1])))
                self.assertAlmostEqual(sum(area(t) for t in tris), expected, places=9)
                for t in tris:
                    self.assertGreater(facing(t)[2], 0.999)
                    turns = [t, (t[1], t[2], t[0]), (t[2], t[0], t[1])]
                    self.assertLessEqual(bend(t), min(bend(u) for u in turns) + 1e-12)
                self.assertLessEqual(len(tris), n)

    def test_a_fan_from_the_first_corner_costs_more_than_the_layout(self):
        # What plain fanning gave: slivers from one corner of a ring, and strips cut from a corner.
        for name, poly in self.polygons().items():
            with self.subTest(name):
                fan = [(poly[0], poly[i], poly[i + 1]) for i in range(1, len(poly) - 1)]
                laid = geometry.triangulate(poly, self.STEP)
                cost = lambda tris: sum(geometry.samples(*t, self.STEP) for t in tris)
                self.assertLessEqual(cost(laid), cost(fan))
        ring = self.polygons()["16-gon"]
        fan = [(ring[0], ring[i], ring[i + 1]) for i in range(1, 15)]
        self.assertLess(sum(geometry.samples(*t, self.STEP) for t in geometry.triangulate(ring, self.STEP)),
                        0.8 * sum(geometry.samples(*t, self.STEP) for t in fan))


if __name__ == "__main__":
    unittest.main()

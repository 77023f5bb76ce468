"""The five map sceneries: props from a few shared builders, placed by data.

Metres, like the vehicles (the game shows a map at scale 5, so a mesh unit is
5 m). The map's origin is the top of the ground under the vehicle, which
stands at the centre facing +z. Each map also lists its static colliders as
boxes (centre, size), in metres.
"""
import math

from .geometry import MeshBuilder
from .palette import MAP

UNIT = 5.0
ORDER = ["Defalut", "Bridge", "Rooftop", "Park", "Cemetery"]


class Scenery:
    def __init__(self, name):
        self.mesh = MeshBuilder(MAP, name)
        # Far-off, large parts (open water, the building under a roof) drawn
        # apart and without shadows, so the shadows stay sharp where the
        # vehicle stands.
        self.backdrop = MeshBuilder(MAP, name + "_Backdrop")
        self.colliders = []  # (name, centre, size)
        self.lamps = []  # where each lamp's light is, in metres

    def name(self, prefix):
        """A collider name not used yet: the prefix and a number."""
        return "%s%d" % (prefix, len(self.colliders))

    def box(self, x0, x1, y0, y1, z0, z1, look, faces=None, collide=None, backdrop=False):
        (self.backdrop if backdrop else self.mesh).box(x0, x1, y0, y1, z0, z1, faces, default=look)
        if collide:
            self.colliders.append((collide, ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2),
                                   (x1 - x0, y1 - y0, z1 - z0)))

    # ------------------------------------------------------------- props
    def lamp(self, x, z, height=4.5, arm=(0, 1)):
        self.box(x - 0.08, x + 0.08, 0, height, z - 0.08, z + 0.08, "metal_dark", collide=self.name("Lamp"))
        ax, az = arm
        self.box(min(x, x + ax * 0.9) - 0.06, max(x, x + ax * 0.9) + 0.06, height - 0.12, height,
                 min(z, z + az * 0.9) - 0.06, max(z, z + az * 0.9) + 0.06, "metal_dark")
        lx, lz = x + ax * 0.9, z + az * 0.9
        self.box(lx - 0.2, lx + 0.2, height - 0.3, height - 0.1, lz - 0.2, lz + 0.2, "lamp")
        self.lamps.append((lx, height - 0.4, lz))

    def tree(self, x, z, height=5.0, crown=2.2, dark=False, name=None):
        self.box(x - 0.22, x + 0.22, 0, height * 0.45, z - 0.22, z + 0.22, "trunk",
                 collide=name)
        leaves = "leaves_dark" if dark else "leaves"
        other = "leaves" if dark else "leaves_dark"
        y = height * 0.4
        for k, (w, h) in enumerate(((crown, height * 0.28), (crown * 0.8, height * 0.22), (crown * 0.5, height * 0.14))):
            self.box(x - w / 2, x + w / 2, y, y + h, z - w / 2, z + w / 2, leaves if k % 2 == 0 else other)
            y += h

    def bare_tree(self, x, z, height=4.0):
        self.box(x - 0.18, x + 0.18, 0, height, z - 0.18, z + 0.18, "trunk", collide=self.name("Tree"))
        for k, (dx, dz, y) in enumerate(((0.8, 0.1, 0.55), (-0.7, 0.4, 0.7), (0.2, -0.8, 0.85))):
            yy = height * y
            self.box(min(x, x + dx) - 0.08, max(x, x + dx) + 0.08, yy, yy + 0.16,
                     min(z, z + dz) - 0.08, max(z, z + dz) + 0.08, "trunk")

    def bench(self, x, z, along_x=True):
        w, d = (1.8, 0.6) if along_x else (0.6, 1.8)
        self.colliders.append((self.name("Bench"), (x, 0.475, z), (w, 0.95, d)))
        self.box(x - w / 2, x + w / 2, 0.42, 0.5, z - d / 2, z + d / 2, "wood")
        back = (z + d / 2 - 0.08, z + d / 2) if along_x else None
        if along_x:
            self.box(x - w / 2, x + w / 2, 0.6, 0.95, back[0], back[1], "wood")
        else:
            self.box(x + w / 2 - 0.08, x + w / 2, 0.6, 0.95, z - d / 2, z + d / 2, "wood")
        for sx in (-1, 1):
            lx = x + sx * (w / 2 - 0.15) if along_x else x
            lz = z if along_x else z + sx * (d / 2 - 0.15)
            self.box(lx - 0.06, lx + 0.06, 0, 0.42, lz - 0.22, lz + 0.22, "iron")

    def tombstone(self, x, z, kind, name=None):
        if kind == 0:  # upright slab with a rounded-looking top step
            self.box(x - 0.45, x + 0.45, 0, 0.15, z - 0.3, z + 0.3, "stone_dark")
            self.box(x - 0.35, x + 0.35, 0.15, 1.0, z - 0.1, z + 0.1, "stone", collide=name)
            self.box(x - 0.25, x + 0.25, 1.0, 1.12, z - 0.1, z + 0.1, "stone")
        elif kind == 1:  # cross
            self.box(x - 0.4, x + 0.4, 0, 0.15, z - 0.4, z + 0.4, "stone_dark")
            self.box(x - 0.09, x + 0.09, 0.15, 1.45, z - 0.09, z + 0.09, "stone", collide=name)
            self.box(x - 0.4, x + 0.4, 0.95, 1.13, z - 0.09, z + 0.09, "stone")
        else:  # flat grave with a low headstone
            self.box(x - 0.5, x + 0.5, 0, 0.25, z - 1.0, z + 1.0, "stone_dark", collide=name)
            self.box(x - 0.4, x + 0.4, 0.25, 0.3, z - 0.9, z + 0.5, "soil")
            self.box(x - 0.45, x + 0.45, 0.25, 0.85, z + 0.75, z + 0.95, "stone")

    def fence(self, x0, z0, x1, z1, height=1.6, gap=None, name=None):
        """An iron fence of posts and two rails from (x0, z0) to (x1, z1) on an axis."""
        length = abs(x1 - x0) + abs(z1 - z0)
        n = max(1, int(round(length / 1.0)))
        along_x = abs(x1 - x0) > abs(z1 - z0)
        for k in range(n + 1):
            t = k / n
            x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            if gap and gap[0] < (x if along_x else z) < gap[1]:
                continue
            self.box(x - 0.05, x + 0.05, 0, height + (0.15 if k % 4 == 0 else 0), z - 0.05, z + 0.05, "iron")
        segments = [(x0, z0, x1, z1)]
        if gap:
            if along_x:
                segments = [(x0, z0, gap[0], z1), (gap[1], z0, x1, z1)]
            else:
                segments = [(x0, z0, x1, gap[0]), (x0, gap[1], x1, z1)]
        for sx0, sz0, sx1, sz1 in segments:
            for y in (0.35, height - 0.15):
                self.box(min(sx0, sx1) - 0.03, max(sx0, sx1) + 0.03, y, y + 0.06,
                         min(sz0, sz1) - 0.03, max(sz0, sz1) + 0.03, "iron")
            if name:
                self.colliders.append((name + "_%d" % len(self.colliders),
                                       ((sx0 + sx1) / 2, height / 2, (sz0 + sz1) / 2),
                                       (abs(sx1 - sx0) + 0.1, height, abs(sz1 - sz0) + 0.1)))

    def ground(self, half, look, depth=0.6, faces=None):
        self.box(-half, half, -depth, 0, -half, half, look, faces, collide="Ground")


# ------------------------------------------------------------------ maps
def _lot(s):
    """A plain parking lot: asphalt, bay lines, kerbs, lamps."""
    half = 30.0
    s.ground(half, "asphalt")
    for row_z, facing in ((-9.0, 1), (9.0, -1)):
        for k in range(-4, 5):
            x = k * 3.2
            s.box(x - 0.06, x + 0.06, 0, 0.02, row_z - 2.6, row_z + 2.6, "lane")
        s.box(-14.5, 14.5, 0, 0.02, row_z + facing * 2.6 - 0.06, row_z + facing * 2.6 + 0.06, "lane")
    for z in (-2.2, 2.2):  # the empty lane in the middle, where the vehicle stands
        s.box(-14.0, 14.0, 0, 0.02, z - 0.07, z + 0.07, "lane_yellow")
    for x in (-17.0, 17.0):
        s.box(x - 0.35, x + 0.35, 0, 0.18, -16, 16, "curb", collide="Kerb%+d" % int(x))
    for x, z in ((-17.0, -12.0), (-17.0, 12.0), (17.0, -12.0), (17.0, 12.0)):
        s.lamp(x, z, arm=(1 if x < 0 else -1, 0))
    s.box(-half, half, 0, 0.25, half - 2.0, half, "grass", collide="VergeNorth")
    s.box(-half, half, 0, 0.25, -half, -half + 2.0, "grass", collide="VergeSouth")


def _bridge(s):
    """A road bridge deck with rails and piers over open water."""
    half_w, half_l = 7.5, 30.0
    s.box(-half_w, half_w, -1.2, 0, -half_l, half_l, "bridge", {"top": "asphalt"}, collide="Ground")
    for z in range(-27, 28, 6):  # centre dashes
        s.box(-0.08, 0.08, 0, 0.02, z - 1.5, z + 1.5, "lane_yellow")
    for x in (-4.6, 4.6):
        s.box(x - 0.07, x + 0.07, 0, 0.02, -half_l, half_l, "lane")
    for sign in (-1, 1):
        x_in, x_out = sign * 5.3, sign * half_w
        s.box(min(x_in, x_out), max(x_in, x_out), 0, 0.22, -half_l, half_l, "curb",
              collide="Walk%+d" % sign)
        xr = sign * (half_w - 0.2)
        for k in range(-15, 16):
            z = k * 2.0
            s.box(xr - 0.08, xr + 0.08, 0.22, 1.3, z - 0.08, z + 0.08, "rail")
        for y in (0.7, 1.2):
            s.box(xr - 0.07, xr + 0.07, y, y + 0.1, -half_l, half_l, "rail")
        s.colliders.append(("Rail%+d" % sign, (xr, 0.75, 0.0), (0.2, 1.1, 2 * half_l)))
    for z in (-18.0, 18.0):  # piers
        s.box(-4.0, 4.0, -9.0, -1.2, z - 1.2, z + 1.2, "bridge", backdrop=True)
        s.box(-5.0, 5.0, -9.4, -9.0, z - 1.6, z + 1.6, "stone_dark", backdrop=True)
    s.box(-60, 60, -9.2, -9.0, -60, 60, "water", collide="Water", backdrop=True)
    for sign in (-1, 1):  # the banks the bridge spans between
        z_in, z_out = sign * half_l, sign * 60.0
        s.box(-60, 60, -9.0, -0.6, min(z_in, z_out), max(z_in, z_out), "grass",
              {"front" if sign < 0 else "back": "soil", "left": "soil", "right": "soil"}, backdrop=True)
        s.box(-half_w, half_w, -0.6, 0, min(z_in, z_out), max(z_in, z_out), "asphalt",
              collide="Road%+d" % sign)
    for k, (x, z, w, l) in enumerate(((-20, -30, 6, 1), (24, 10, 8, 1), (-30, 22, 5, 1), (14, -40, 7, 1))):
        s.box(x - w / 2, x + w / 2, -9.0, -8.98, z - l / 2, z + l / 2, "water_light", backdrop=True)


def _rooftop(s):
    """A flat roof high over the city: gravel, parapets, vents, a stair house."""
    half = 20.0
    s.ground(half, "gravel", depth=1.0, faces={"left": "brick", "right": "brick", "front": "brick", "back": "brick"})
    s.box(-half, half, -40.0, -1.0, -half, half, "brick", backdrop=True)  # the building below
    for sign in (-1, 1):
        s.box(-half, half, 0, 1.1, sign * half - 0.3 if sign > 0 else -half, half if sign > 0 else -half + 0.3,
              "parapet", collide="ParapetZ%+d" % sign)
        s.box(sign * half - 0.3 if sign > 0 else -half, half if sign > 0 else -half + 0.3, 0, 1.1, -half, half,
              "parapet", collide="ParapetX%+d" % sign)
    s.box(-0.5 - 3.0, 3.5, 0, 3.0, 11.0, 15.0, "concrete",
          {"back": ("cols", [(0, 0.4, "concrete"), (0.4, 0.6, "metal_dark"), (0.6, 1, "concrete")])},
          collide="StairHouse")
    s.box(-3.8, 3.8, 3.0, 3.2, 10.7, 15.3, "parapet")
    for x, z in ((-13.0, -12.0), (-13.0, -6.0), (13.0, -12.0)):
        s.box(x - 1.4, x + 1.4, 0, 1.6, z - 1.1, z + 1.1, "metal", {"top": ("cols", [(0, 0.1, "metal"),
                                                                                    (0.1, 0.9, "metal_dark"),
                                                                                    (0.9, 1, "metal")])},
              collide=s.name("AirUnit"))
    for x, z in ((10.0, 6.0), (-9.0, 8.0), (6.0, -14.0), (-6.0, -15.0), (15.0, 14.0)):
        s.box(x - 0.3, x + 0.3, 0, 1.3, z - 0.3, z + 0.3, "metal", collide=s.name("Vent"))
        s.box(x - 0.45, x + 0.45, 1.3, 1.45, z - 0.45, z + 0.45, "metal_dark")
    s.box(-14.0, -13.8, 0, 6.0, 14.0, 14.2, "metal_dark")  # antenna
    s.box(-14.6, -13.2, 5.0, 5.1, 14.05, 14.15, "metal_dark")
    for k in range(4):  # roof walkway tiles
        z = -6.0 + k * 4.0
        s.box(9.0, 11.0, 0, 0.05, z - 1.5, z + 1.5, "concrete")


def _park(s):
    """A small park: lawns, crossing paths, trees, benches, hedges, flowers."""
    half = 30.0
    s.ground(half, "grass", faces={"left": "soil", "right": "soil", "front": "soil", "back": "soil"})
    s.box(-half, half, 0, 0.03, -1.8, 1.8, "path")
    s.box(-1.8, 1.8, 0, 0.03, -half, half, "path")
    s.box(-7.0, 7.0, 0, 0.02, -7.0, 7.0, "path")  # the plaza where the vehicle stands
    trees = [(-11, -11, 6.0, 3.0), (12, -10, 5.0, 2.6), (-12, 12, 5.5, 2.8), (11, 13, 6.5, 3.2),
             (-20, 3, 5.0, 2.4), (21, -4, 5.5, 2.6), (4, 21, 4.8, 2.4), (-5, -21, 5.2, 2.6), (22, 20, 6.0, 3.0),
             (-22, -19, 6.0, 3.0)]
    for k, (x, z, h, c) in enumerate(trees):
        s.tree(x, z, h, c, dark=k % 3 == 1, name="Tree%d" % k)
    for x, z, ax in ((-4.5, 8.2, True), (4.5, 8.2, True), (8.2, -4.5, False), (-8.2, 4.5, False)):
        s.bench(x, z, ax)
    for x0, x1, z0, z1 in ((-26, -10, 6, 7), (10, 26, -7, -6), (6, 7, 10, 26), (-7, -6, -26, -10)):
        s.box(x0, x1, 0, 0.9, z0, z1, "hedge", collide=s.name("Hedge"))
    for x, z in ((-16, -16), (16, 16)):
        s.box(x - 2, x + 2, 0, 0.2, z - 2, z + 2, "soil")
        for k in range(9):
            fx, fz = x - 1.4 + (k % 3) * 1.4, z - 1.4 + (k // 3) * 1.4
            s.box(fx - 0.3, fx + 0.3, 0.2, 0.5, fz - 0.3, fz + 0.3, "flower" if k % 2 == 0 else "leaves")
    for x, z in ((-7.5, -7.5), (7.5, 7.5)):
        s.lamp(x, z, height=3.8, arm=(0, 0))


def _cemetery(s):
    """An old graveyard: rows of tombstones, an iron fence with a gate."""
    half = 30.0
    s.ground(half, "grass_dark", faces={"left": "soil", "right": "soil", "front": "soil", "back": "soil"})
    s.box(-2.2, 2.2, 0, 0.03, -half, half, "path")
    s.box(-8.0, 8.0, 0, 0.02, -7.5, 7.5, "path")
    k = 0
    for row in range(4):
        z = -18.0 + row * 4.2 if row < 2 else 10.0 + (row - 2) * 4.2
        for col in range(-4, 5):
            if col == 0:
                continue
            x = col * 3.0 + (0.4 if row % 2 else -0.4)
            s.tombstone(x, z, (row * 7 + col * 3) % 3, name="Grave%d" % k)
            k += 1
    for col in (-3, -2, 2, 3):
        x = col * 3.0
        s.tombstone(x, 0.0, (col + 5) % 3, name="Grave%d" % k)
        k += 1
    edge = 24.0
    s.fence(-edge, -edge, edge, -edge, gap=(-2.5, 2.5), name="FenceS")
    s.fence(-edge, edge, edge, edge, gap=(-2.5, 2.5), name="FenceN")
    s.fence(-edge, -edge, -edge, edge, name="FenceW")
    s.fence(edge, -edge, edge, edge, name="FenceE")
    for x in (-2.7, 2.7):  # gate pillars
        for z in (-edge, edge):
            s.box(x - 0.3, x + 0.3, 0, 2.2, z - 0.3, z + 0.3, "stone_dark")
    for x, z, h in ((-19, -6, 4.5), (18, 5, 4.0), (-17, 20, 3.6), (20, -20, 4.2)):
        s.bare_tree(x, z, h)
    s.box(14.0, 19.0, 0, 3.4, 14.0, 19.0, "stone", {"front": ("cols", [(0, 0.35, "stone"), (0.35, 0.65, "iron"),
                                                                        (0.65, 1, "stone")])},
          collide="Crypt")
    s.mesh.loft(3.4, (14.0, 19.0, 14.0, 19.0), 4.6, (16.2, 16.8, 14.0, 19.0), {"bottom": None}, default="stone_dark")
    s.lamp(-7.5, 7.0, height=3.2, arm=(0, 0))


BUILDERS = {"Defalut": _lot, "Bridge": _bridge, "Rooftop": _rooftop, "Park": _park, "Cemetery": _cemetery}


def build(name):
    s = Scenery(name)
    BUILDERS[name](s)
    s.mesh.transform((0.0, 0.0, 0.0), 1.0 / UNIT)
    s.backdrop.transform((0.0, 0.0, 0.0), 1.0 / UNIT)
    s.colliders = [(n, tuple(c / UNIT for c in centre), tuple(v / UNIT for v in size))
                   for n, centre, size in s.colliders]
    return s

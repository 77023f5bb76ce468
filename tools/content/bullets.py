"""The 22 missile kinds: bullet templates, their visuals per colour, mines,
effect objects, meshes, materials and the two bullet tables.

One row per kind in KINDS says everything about it: the bullet class, the
push, the reach and the touching size, the body, the paint trigger type,
the lights, the mine, and the look of the flying and the explosion visual
(meshes and particle layers). Everything else is derived here.

Units are the playing scale's metres. A bullet's SphereCollider radius is
the reach of its effect; the bullet object is scaled so that its touching
sphere is CONTACT metres across whatever the reach. Meshes of a visual sit
on a child that undoes that scale, so a visual looks the same for every
kind (particles and lights are in world units anyway).

Resource paths (no extension):
  Prefabs/Model/Bullet/<Kind>                           bullet templates
  Prefabs/Model/Bullet/Visual/<Kind>_Missile_<Colour>   flying visuals
  Prefabs/Model/Bullet/Visual/<Kind>_Explosion_<Colour> explosion visuals
  Prefabs/Model/Bullet/Sub/<Kind>_Mine_<Colour>         mines (mine bullets)
  Prefabs/Model/Bullet/Sub/<Kind>_Patch_<Colour>        effect objects (effect bullets)
  Bullet/Meshes/<Shape>, Bullet/Materials/<Name>        their meshes and materials
  Data/STBullet/STBulletData, Data/STBullet/STBulletPrefabsData   the tables
"""
import json
import math

from . import geometry

ORDER = ["Acid", "Bullet", "Cluster", "DumDumBullet", "FatBullet", "FatMissile", "Fireball", "FireballBig", "Frost",
         "Glitter", "LaserBolt", "LaserBoltBig", "LightningBall", "LightningBolt", "Nuke", "Plasma", "Poison",
         "Rocket", "Shadow", "Sparkle", "Storm", "Symbol"]

# The colour lists of the missile kinds, as the game's colour rule has them.
SIX = ["Blue", "Green", "Modular", "Purple", "Red", "Yellow"]
FIVE = ["Blue", "Green", "Purple", "Red", "Yellow"]
ONE = ["OnlyOne"]
COLOURS = {"Blue": (0.15, 0.35, 1.0), "Green": (0.1, 0.95, 0.2), "Purple": (0.85, 0.15, 1.0),
           "Red": (1.0, 0.12, 0.08), "Yellow": (1.0, 0.85, 0.05)}
# Modular: a patchwork of every paint; particles cycle through it over their life.
MODULAR_KEYS = [(0.0, (1.0, 0.2, 0.2)), (0.25, (1.0, 0.9, 0.1)), (0.5, (0.2, 1.0, 0.3)), (0.75, (0.2, 0.5, 1.0)),
                (1.0, (0.9, 0.2, 1.0))]
# The one look of the single-colour kinds.
ONLY_ONE = {"Frost": (0.6, 0.9, 1.0), "Shadow": (0.25, 0.05, 0.35), "Storm": (0.55, 0.6, 0.75)}

CONTACT = 0.18  # radius of every bullet's touching sphere (m)
MESH_SCALE = 1.6  # missiles are drawn larger than life, to read at play distance
LIFETIME_MS = 3000

# Kind rows. cls: bullet class; power: m_explosionPower; reach: the trigger
# radius (effect reach); mass/drag: the body (a launch of 2000 N for one
# 0.02 s step is 40 m/s at mass 1); trigger: paint trigger type; lights:
# point lights of a light bullet; mine: (radius, power) of the mine it lays;
# fly / boom: the looks (see LOOKS below); glow: the visuals shine (vertex
# point lights once the light scheme is in).
KINDS = {
    "Acid":          dict(cls="ExplosionBullet", power=1800, reach=0.7, mass=0.9, fly="drop", boom="sizzle", glow=False,
                          does="a drop of acid that eats the one voxel it touches loose"),
    "Bullet":        dict(cls="ExplosionBullet", power=2200, reach=0.6, mass=0.6, fly="slug", boom="sparks", glow=False,
                          does="a plain slug that knocks out the one voxel it hits"),
    "Cluster":       dict(cls="MineBullet", power=0, reach=0.5, mass=1.0, fly="canister", boom="deploy", glow=False,
                          mine=(2.6, 5200), does="a canister that lays a blinking mine 1 m back from where it hits"),
    "DumDumBullet":  dict(cls="PaintBullet", trigger="Singular", power=0, reach=0.5, mass=0.8, fly="blunt", boom="splat", glow=False,
                          does="a soft paint slug that paints the one voxel it hits"),
    "FatBullet":     dict(cls="ExplosionBullet", power=6500, reach=1.9, mass=1.2, fly="fatslug", boom="blast", glow=False,
                          does="a heavy slug whose blast throws the voxels around it up and out"),
    "FatMissile":    dict(cls="ExplosionBullet", power=8000, reach=2.4, mass=1.4, fly="fatrocket", boom="bigblast", glow=False,
                          does="a big missile with a smoke trail and a wide blast"),
    "Fireball":      dict(cls="ExplosionBullet", power=6500, reach=2.0, mass=1.0, fly="fireball", boom="fireburst", glow=True,
                          does="a burning ball that bursts in flames, throwing voxels up"),
    "FireballBig":   dict(cls="EffectBullet", power=0, reach=0.8, mass=1.2, fly="bigfireball", boom="fireburst", glow=True,
                          does="a great fireball that leaves a burning patch where it lands"),
    "Frost":         dict(cls="ScaleBullet", power=0, reach=1.3, mass=0.8, fly="shard", boom="frostburst", glow=True,
                          does="an ice shard whose frost shrinks the voxels around it away"),
    "Glitter":       dict(cls="PaintBullet", trigger="Plural", power=0, reach=1.2, mass=0.8, fly="glitter", boom="glittershower", glow=True,
                          does="a cloud of glitter that paints every voxel it bursts over"),
    "LaserBolt":     dict(cls="ExplosionBullet", power=2400, reach=0.6, mass=0.5, fly="bolt", boom="flash", glow=True,
                          does="a fast laser bolt that punches out the one voxel it hits"),
    "LaserBoltBig":  dict(cls="ExplosionBullet", power=6000, reach=1.7, mass=0.6, fly="bigbolt", boom="bigflash", glow=True,
                          does="a thick laser bolt whose hit blows a hole around it"),
    "LightningBall": dict(cls="ExplosionBullet", power=6000, reach=1.9, mass=1.0, fly="orb", boom="zap", glow=True,
                          does="a crackling ball that jolts the voxels around it and throws them"),
    "LightningBolt": dict(cls="ExplosionBullet", power=6000, reach=1.8, mass=0.6, fly="zigzag", boom="zap", glow=True,
                          does="a lightning bolt that jolts and throws the voxels around it"),
    "Nuke":          dict(cls="ExplosionBullet", power=1500, reach=2.8, mass=1.6, fly="bomb", boom="mushroom", glow=False,
                          does="a bomb that draws the voxels around it in and lifts them high"),
    "Plasma":        dict(cls="ExplosionBullet", power=7000, reach=2.0, mass=0.9, fly="plasma", boom="plasmaburst", glow=True,
                          does="a plasma orb that bursts and throws the voxels around it"),
    "Poison":        dict(cls="PaintBullet", trigger="Plural", power=0, reach=1.6, mass=0.9, fly="vial", boom="cloud", glow=False,
                          does="a poison vial whose cloud stains every voxel it reaches"),
    "Rocket":        dict(cls="ExplosionBullet", power=1300, reach=2.1, mass=1.1, fly="rocket", boom="blast", glow=False,
                          does="a rocket with a trail whose blast pulls the voxels toward it"),
    "Shadow":        dict(cls="ScaleBullet", power=0, reach=1.6, mass=0.8, fly="shade", boom="darkness", glow=False,
                          does="a ball of darkness that swallows the voxels around it"),
    "Sparkle":       dict(cls="LightBullet", power=0, reach=0.5, mass=0.8, fly="star", boom="sparkleburst", glow=True,
                          lights=2, does="a star that flashes its light in its colour and spirals it away"),
    "Storm":         dict(cls="ExplosionBullet", power=0, reach=1.9, mass=1.0, fly="stormball", boom="storm", glow=True,
                          does="a storm cloud that carries the voxels around it away, weightless"),
    "Symbol":        dict(cls="ExplosionBullet", power=0, reach=1.8, mass=0.9, fly="sigil", boom="runes", glow=True,
                          does="a glowing sigil that makes the voxels around it shake in place"),
}

CLASSES = ["ExplosionBullet", "PaintBullet", "ScaleBullet", "LightBullet", "MineBullet", "EffectBullet"]


def colours_of(kind):
    if kind in ("Frost", "Shadow", "Storm"):
        return ONE
    if kind in ("DumDumBullet", "Nuke", "Poison"):
        return FIVE
    return SIX


def rgb(kind, colour):
    if colour == "OnlyOne":
        return ONLY_ONE[kind]
    if colour == "Modular":
        return (1.0, 1.0, 1.0)
    return COLOURS[colour]


def _mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def _n(v):
    return float(geometry.fmt(v))


def _c(c, a=1.0):
    return [_n(c[0]), _n(c[1]), _n(c[2]), _n(a)]


# ---- meshes (forward +z, flat shaded) ----

class _Mesh:
    def __init__(self, name):
        self.name, self.tris = name, []

    def tri(self, a, b, c):
        n = geometry.normalize(geometry.cross(geometry.sub(b, a), geometry.sub(c, a)))
        self.tris.append((a, b, c, (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), n))

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)


def lathe(mesh, profile, sides, offset=(0, 0, 0), squash=1.0):
    """Revolves [(z, r), ...] (nose last) about the z axis."""
    ring = lambda z, r, k: (offset[0] + r * math.cos(2 * math.pi * k / sides),
                            offset[1] + squash * r * math.sin(2 * math.pi * k / sides), offset[2] + z)
    for (z0, r0), (z1, r1) in zip(profile, profile[1:]):
        for k in range(sides):
            a, b = ring(z0, r0, k), ring(z0, r0, k + 1)
            c, d = ring(z1, r1, k + 1), ring(z1, r1, k)
            if r0 < 1e-6:
                mesh.tri(a, c, d)
            elif r1 < 1e-6:
                mesh.tri(a, b, d)
            else:
                mesh.quad(a, b, c, d)


def box(mesh, c, h):
    x0, x1, y0, y1, z0, z1 = c[0] - h[0], c[0] + h[0], c[1] - h[1], c[1] + h[1], c[2] - h[2], c[2] + h[2]
    P = lambda x, y, z: (x, y, z)
    mesh.quad(P(x0, y0, z1), P(x1, y0, z1), P(x1, y1, z1), P(x0, y1, z1))
    mesh.quad(P(x1, y0, z0), P(x0, y0, z0), P(x0, y1, z0), P(x1, y1, z0))
    mesh.quad(P(x1, y0, z1), P(x1, y0, z0), P(x1, y1, z0), P(x1, y1, z1))
    mesh.quad(P(x0, y0, z0), P(x0, y0, z1), P(x0, y1, z1), P(x0, y1, z0))
    mesh.quad(P(x0, y1, z1), P(x1, y1, z1), P(x1, y1, z0), P(x0, y1, z0))
    mesh.quad(P(x0, y0, z0), P(x1, y0, z0), P(x1, y0, z1), P(x0, y0, z1))


def sphere_profile(r, steps=6, stretch=1.0):
    return [(-r * stretch * math.cos(math.pi * i / steps), r * math.sin(math.pi * i / steps)) for i in range(steps + 1)]


def fins(mesh, z0, z1, r, span, count=4):
    for k in range(count):
        a = 2 * math.pi * (k + 0.5) / count
        d = (math.cos(a), math.sin(a))
        t = 0.012
        p = lambda rr, z, s: (d[0] * rr - d[1] * t * s, d[1] * rr + d[0] * t * s, z)
        for s in (1, -1):
            pts = [p(r, z0, s), p(r + span, z0, s), p(r + span * 0.4, z1, s), p(r, z1, s)]
            if s < 0:
                pts.reverse()
            mesh.quad(*pts)


def star(mesh, points, r_out, r_in, depth):
    rim = []
    for k in range(points * 2):
        a = math.pi / 2 + math.pi * k / points
        r = r_out if k % 2 == 0 else r_in
        rim.append((r * math.cos(a), r * math.sin(a)))
    for i in range(len(rim)):
        a, b = rim[i], rim[(i + 1) % len(rim)]
        mesh.tri((0, 0, depth), (a[0], a[1], 0), (b[0], b[1], 0))
        mesh.tri((0, 0, -depth), (b[0], b[1], 0), (a[0], a[1], 0))


def zigzag(mesh, length, width, kinks):
    pts = []
    for i in range(kinks + 1):
        z = -length / 2 + length * i / kinks
        x = (0.06 if i % 2 else -0.06) if 0 < i < kinks else 0.0
        pts.append((x, z))
    for (x0, z0), (x1, z1) in zip(pts, pts[1:]):
        box(mesh, ((x0 + x1) / 2, 0, (z0 + z1) / 2), (width + abs(x1 - x0) / 2, width, abs(z1 - z0) / 2 + width))


def torus(mesh, R, r, sides=16, tube=6):
    P = lambda i, j: ((R + r * math.cos(2 * math.pi * j / tube)) * math.cos(2 * math.pi * i / sides),
                      (R + r * math.cos(2 * math.pi * j / tube)) * math.sin(2 * math.pi * i / sides),
                      r * math.sin(2 * math.pi * j / tube))
    for i in range(sides):
        for j in range(tube):
            mesh.quad(P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1))


def meshes():
    out = {}

    def make(name, build):
        m = _Mesh(name)
        build(m)
        out[name] = m

    make("Slug", lambda m: lathe(m, [(-0.09, 0), (-0.09, 0.035), (0.03, 0.035), (0.07, 0.022), (0.1, 0)], 10))
    make("Blunt", lambda m: lathe(m, [(-0.07, 0), (-0.07, 0.05), (0.03, 0.05), (0.06, 0.035), (0.075, 0)], 10))
    make("FatSlug", lambda m: lathe(m, [(-0.14, 0), (-0.14, 0.075), (0.05, 0.075), (0.12, 0.05), (0.17, 0)], 12))
    make("Drop", lambda m: lathe(m, [(-0.07, 0), (-0.06, 0.04), (-0.02, 0.055), (0.03, 0.04), (0.1, 0)], 10))
    make("Orb", lambda m: lathe(m, sphere_profile(0.1), 12))
    make("BigOrb", lambda m: lathe(m, sphere_profile(0.2), 14))
    make("Shard", lambda m: lathe(m, [(-0.16, 0), (-0.05, 0.05), (0.02, 0.055), (0.2, 0)], 5))
    make("Bolt", lambda m: box(m, (0, 0, 0), (0.018, 0.018, 0.28)))
    make("BigBolt", lambda m: box(m, (0, 0, 0), (0.045, 0.045, 0.42)))
    make("Zigzag", lambda m: zigzag(m, 0.7, 0.02, 5))
    make("Star", lambda m: star(m, 5, 0.16, 0.065, 0.04))
    make("Sigil", lambda m: (torus(m, 0.13, 0.022), box(m, (0, 0, 0), (0.11, 0.018, 0.018)), box(m, (0, 0, 0), (0.018, 0.11, 0.018))))

    def rocket(m, scale):
        s = scale
        lathe(m, [(-0.2 * s, 0), (-0.2 * s, 0.04 * s), (0.12 * s, 0.04 * s), (0.2 * s, 0.02 * s), (0.25 * s, 0)], 10)
        fins(m, -0.2 * s, -0.1 * s, 0.04 * s, 0.05 * s)
    make("Rocket", lambda m: rocket(m, 1.0))
    make("FatRocket", lambda m: rocket(m, 1.6))
    make("Canister", lambda m: (lathe(m, [(-0.12, 0), (-0.12, 0.07), (0.1, 0.07), (0.13, 0)], 8),
                                fins(m, -0.12, -0.05, 0.07, 0.03)))
    make("Bomb", lambda m: (lathe(m, [(-0.22, 0), (-0.2, 0.07), (-0.05, 0.12), (0.1, 0.11), (0.2, 0.05), (0.24, 0)], 12),
                            fins(m, -0.3, -0.16, 0.03, 0.1), box(m, (0, 0, -0.26), (0.09, 0.09, 0.012))))
    make("Vial", lambda m: (lathe(m, [(-0.09, 0), (-0.09, 0.055), (0.03, 0.055), (0.06, 0.02), (0.11, 0.02), (0.11, 0)], 10)))
    # The mine: a flat case on the ground (its up is +y) with a dome on top.
    make("MineCase", lambda m: [m.tris.append(t) for t in _rotated_up(lambda mm: lathe(
        mm, [(0, 0), (0, 0.25), (0.07, 0.25), (0.1, 0.19), (0.1, 0)], 14))])
    make("MineDome", lambda m: [m.tris.append(t) for t in _rotated_up(lambda mm: lathe(
        mm, [(0.09, 0.08), (0.14, 0.055), (0.17, 0)], 10))])
    # The burning patch: a flat scorch facing +z (laid flat by the shooter).
    make("Patch", lambda m: lathe(m, [(0.0, 0), (0.0, 0.55), (0.01, 0.7), (0.015, 0)], 18))
    return out


def _rotated_up(build):
    """A lathe about z turned to stand about y."""
    m = _Mesh("tmp")
    build(m)
    rot = lambda p: (p[0], p[2], -p[1])
    return [(rot(t[0]), rot(t[1]), rot(t[2]), t[3], t[4], t[5], rot(t[6])) for t in m.tris]


# ---- looks: meshes and particle layers of each visual ----

# A particle layer: (name, settings); "tint" mixes the kind's colour with
# white (0: the colour, 1: white); "dark" darkens it instead.
def _ps(name, **k):
    return (name, k)


FLY = {
    "drop":     dict(mesh="Drop", glowmesh=True, ps=[_ps("Drip", rate=60, life=(0.3, 0.5), speed=(0.2, 0.6), size=(0.06, 0.11), angle=180, gravity=0.6, end=0.3),
                                                  _ps("Fume", rate=30, life=(0.2, 0.4), speed=(0.05, 0.2), size=(0.14, 0.2), angle=180, tint=0.4, alpha=0.5, end=1.6)]),
    "slug":     dict(mesh="Slug", lit=True, ps=[_ps("Tracer", rate=90, life=(0.1, 0.2), speed=(0, 0.2), size=(0.09, 0.13), angle=180, tint=0.6, end=0.2)]),
    "canister": dict(mesh="Canister", lit=True, ps=[_ps("Smoke", rate=30, life=(0.4, 0.7), speed=(0.1, 0.3), size=(0.08, 0.14), angle=180, smoke=True, end=2.0)]),
    "blunt":    dict(mesh="Blunt", lit=True, ps=[_ps("Drops", rate=25, life=(0.2, 0.4), speed=(0.2, 0.5), size=(0.04, 0.07), angle=180, gravity=0.5)]),
    "fatslug":  dict(mesh="FatSlug", lit=True, ps=[_ps("Heat", rate=40, life=(0.15, 0.3), speed=(0, 0.3), size=(0.08, 0.12), angle=180, tint=0.5, end=0.3)]),
    "fatrocket": dict(mesh="FatRocket", lit=True, ps=[_ps("Flame", rate=80, life=(0.1, 0.2), speed=(0.5, 1.5), size=(0.1, 0.16), angle=180, fire=True, end=0.3),
                                                       _ps("Trail", rate=60, life=(0.8, 1.4), speed=(0.1, 0.3), size=(0.16, 0.26), angle=180, smoke=True, end=3.0)]),
    "fireball": dict(mesh="Orb", glowmesh=True, tint_mesh=0.5, ps=[_ps("Flames", rate=120, life=(0.2, 0.4), speed=(0.2, 0.8), size=(0.16, 0.26), angle=180, fire=True, end=0.2)]),
    "bigfireball": dict(mesh="BigOrb", glowmesh=True, tint_mesh=0.5, ps=[_ps("Flames", rate=180, life=(0.3, 0.5), speed=(0.3, 1.0), size=(0.3, 0.45), angle=180, fire=True, end=0.2),
                                                                          _ps("Smoke", rate=30, life=(0.6, 1.0), speed=(0.1, 0.4), size=(0.3, 0.4), angle=180, smoke=True, end=2.0)]),
    "shard":    dict(mesh="Shard", glowmesh=True, tint_mesh=0.4, ps=[_ps("Snow", rate=80, life=(0.3, 0.6), speed=(0.1, 0.5), size=(0.04, 0.08), angle=180, tint=0.7, gravity=0.2),
                                                                  _ps("Chill", rate=40, life=(0.1, 0.2), speed=(0, 0.1), size=(0.25, 0.32), angle=180, tint=0.5, alpha=0.6, end=1.3)]),
    "glitter":  dict(ps=[_ps("Glitter", rate=200, life=(0.2, 0.5), speed=(0.3, 1.2), size=(0.05, 0.09), angle=180, tint=0.3, end=0.2),
                         _ps("Core", rate=50, life=(0.1, 0.2), speed=(0, 0.1), size=(0.24, 0.32), angle=180, tint=0.6, end=0.5)]),
    "bolt":     dict(mesh="Bolt", glowmesh=True, tint_mesh=0.6, ps=[_ps("Glow", rate=90, life=(0.08, 0.15), speed=(0, 0.1), size=(0.18, 0.24), angle=180, end=0.3)]),
    "bigbolt":  dict(mesh="BigBolt", glowmesh=True, tint_mesh=0.6, ps=[_ps("Glow", rate=90, life=(0.1, 0.2), speed=(0, 0.2), size=(0.22, 0.3), angle=180, end=0.3)]),
    "orb":      dict(mesh="Orb", glowmesh=True, tint_mesh=0.7, ps=[_ps("Crackle", rate=120, life=(0.05, 0.15), speed=(1.0, 2.5), size=(0.03, 0.05), angle=180, tint=0.8, end=0.1),
                                                                  _ps("Halo", rate=30, life=(0.1, 0.2), speed=(0, 0.1), size=(0.35, 0.45), angle=180, alpha=0.5, end=1.2)]),
    "zigzag":   dict(mesh="Zigzag", glowmesh=True, tint_mesh=0.7, ps=[_ps("Crackle", rate=120, life=(0.05, 0.12), speed=(0.8, 2.0), size=(0.05, 0.08), angle=180, tint=0.8),
                                                                    _ps("Glow", rate=40, life=(0.08, 0.15), speed=(0, 0.1), size=(0.3, 0.4), angle=180, alpha=0.5, end=0.6)]),
    "bomb":     dict(mesh="Bomb", lit=True, ps=[_ps("Fuse", rate=40, life=(0.1, 0.25), speed=(0.3, 0.8), size=(0.04, 0.07), angle=180, fire=True)]),
    "plasma":   dict(mesh="Orb", glowmesh=True, tint_mesh=0.8, ps=[_ps("Plasma", rate=100, life=(0.15, 0.3), speed=(0.1, 0.4), size=(0.2, 0.3), angle=180, alpha=0.7, end=1.5),
                                                                    _ps("Wisps", rate=60, life=(0.2, 0.4), speed=(0.4, 1.0), size=(0.04, 0.07), angle=180, tint=0.5)]),
    "vial":     dict(mesh="Vial", glowmesh=True, ps=[_ps("Fumes", rate=50, life=(0.4, 0.8), speed=(0.1, 0.3), size=(0.14, 0.24), angle=180, alpha=0.6, end=2.0, gravity=-0.05)]),
    "rocket":   dict(mesh="Rocket", lit=True, ps=[_ps("Flame", rate=70, life=(0.08, 0.16), speed=(0.5, 1.2), size=(0.07, 0.11), angle=180, fire=True, end=0.3),
                                                   _ps("Trail", rate=50, life=(0.6, 1.0), speed=(0.05, 0.2), size=(0.1, 0.16), angle=180, smoke=True, end=2.5)]),
    "shade":    dict(ps=[_ps("Dark", rate=120, life=(0.2, 0.4), speed=(0.1, 0.5), size=(0.2, 0.32), angle=180, alpha=0.9, end=0.4),
                         _ps("Rim", rate=40, life=(0.15, 0.3), speed=(0.3, 0.6), size=(0.06, 0.1), angle=180, tint=0.3)]),
    "star":     dict(mesh="Star", glowmesh=True, tint_mesh=0.5, spin=True, ps=[_ps("Twinkle", rate=80, life=(0.2, 0.5), speed=(0.2, 0.8), size=(0.04, 0.08), angle=180, tint=0.7, end=0.1)]),
    "stormball": dict(ps=[_ps("Cloud", rate=80, life=(0.3, 0.6), speed=(0.2, 0.6), size=(0.25, 0.38), angle=180, alpha=0.8, end=1.4),
                          _ps("Bolts", rate=50, life=(0.05, 0.1), speed=(1.5, 3.0), size=(0.03, 0.05), angle=180, tint=1.0)]),
    "sigil":    dict(mesh="Sigil", glowmesh=True, tint_mesh=0.5, spin=True, ps=[_ps("Motes", rate=50, life=(0.2, 0.4), speed=(0.1, 0.3), size=(0.04, 0.07), angle=180, tint=0.4)]),
}

BOOM = {
    "sizzle":   [_ps("Splash", burst=50, life=(0.3, 0.7), speed=(1.0, 3.0), size=(0.07, 0.12), angle=70, gravity=1.0, back=True),
                 _ps("Steam", burst=10, life=(0.6, 1.1), speed=(0.2, 0.6), size=(0.22, 0.32), angle=40, gravity=-0.05, tint=0.6, alpha=0.45, end=2.0, back=True)],
    "sparks":   [_ps("Sparks", burst=45, life=(0.2, 0.5), speed=(2.0, 5.0), size=(0.05, 0.08), angle=75, gravity=0.8, tint=0.6, back=True),
                 _ps("Flash", burst=1, life=(0.08, 0.08), speed=(0, 0), size=(0.5, 0.5), angle=0, tint=0.8, end=1.5),
                 _ps("Puff", burst=8, life=(0.4, 0.7), speed=(0.2, 0.5), size=(0.2, 0.3), angle=60, smoke=True, end=2.0, back=True)],
    "deploy":   [_ps("Pop", burst=24, life=(0.2, 0.4), speed=(1.0, 2.5), size=(0.05, 0.08), angle=180, tint=0.4),
                 _ps("Puff", burst=10, life=(0.5, 0.9), speed=(0.2, 0.6), size=(0.2, 0.3), angle=180, smoke=True, end=2.0)],
    "splat":    [_ps("Splat", burst=60, life=(0.3, 0.6), speed=(1.5, 3.5), size=(0.09, 0.15), angle=80, gravity=1.2, back=True),
                 _ps("Blot", burst=1, life=(0.5, 0.5), speed=(0, 0), size=(0.6, 0.6), angle=0, alpha=0.8, end=1.3)],
    "blast":    [_ps("Flash", burst=1, life=(0.12, 0.12), speed=(0, 0), size=(1.6, 1.6), angle=0, tint=0.7, end=1.8),
                 _ps("Fire", burst=60, life=(0.3, 0.6), speed=(2.0, 4.5), size=(0.25, 0.4), angle=180, fire=True, end=0.4),
                 _ps("Smoke", burst=25, rate=8, life=(1.0, 1.8), speed=(0.4, 1.2), size=(0.4, 0.6), angle=180, smoke=True, gravity=-0.05, end=2.5)],
    "bigblast": [_ps("Flash", burst=1, life=(0.16, 0.16), speed=(0, 0), size=(2.6, 2.6), angle=0, tint=0.7, end=1.8),
                 _ps("Fire", burst=110, life=(0.4, 0.8), speed=(3.0, 6.0), size=(0.35, 0.6), angle=180, fire=True, end=0.4),
                 _ps("Smoke", burst=45, rate=10, life=(1.4, 2.4), speed=(0.6, 1.6), size=(0.6, 0.9), angle=180, smoke=True, gravity=-0.06, end=2.5)],
    "fireburst": [_ps("Flames", burst=90, life=(0.3, 0.7), speed=(1.5, 4.0), size=(0.3, 0.5), angle=180, fire=True, gravity=-0.15, end=0.3),
                  _ps("Embers", burst=40, life=(0.6, 1.2), speed=(2.0, 5.0), size=(0.04, 0.07), angle=180, fire=True, gravity=0.5)],
    "frostburst": [_ps("Ice", burst=60, life=(0.4, 0.9), speed=(1.5, 4.0), size=(0.06, 0.12), angle=180, tint=0.5, gravity=0.6),
                   _ps("Mist", burst=20, rate=6, life=(1.0, 1.8), speed=(0.3, 0.8), size=(0.5, 0.7), angle=180, tint=0.7, alpha=0.55, end=2.0)],
    "glittershower": [_ps("Glitter", burst=160, life=(0.6, 1.4), speed=(1.0, 3.5), size=(0.04, 0.08), angle=180, gravity=0.6, tint=0.3),
                      _ps("Shine", burst=1, life=(0.25, 0.25), speed=(0, 0), size=(1.4, 1.4), angle=0, tint=0.8, alpha=0.6, end=1.5)],
    "flash":    [_ps("Flash", burst=1, life=(0.1, 0.1), speed=(0, 0), size=(0.6, 0.6), angle=0, tint=0.7, end=1.5),
                 _ps("Sparks", burst=24, life=(0.15, 0.35), speed=(2.0, 4.5), size=(0.03, 0.05), angle=70, tint=0.4, back=True)],
    "bigflash": [_ps("Flash", burst=1, life=(0.15, 0.15), speed=(0, 0), size=(1.8, 1.8), angle=0, tint=0.7, end=1.6),
                 _ps("Beams", burst=50, life=(0.2, 0.45), speed=(3.0, 6.0), size=(0.06, 0.1), angle=180, tint=0.4),
                 _ps("Glow", burst=14, life=(0.4, 0.7), speed=(0.3, 0.8), size=(0.4, 0.55), angle=180, alpha=0.6, end=1.5)],
    "zap":      [_ps("Flash", burst=1, life=(0.12, 0.12), speed=(0, 0), size=(1.8, 1.8), angle=0, tint=0.85, end=1.4),
                 _ps("Arcs", burst=80, life=(0.08, 0.25), speed=(4.0, 8.0), size=(0.03, 0.06), angle=180, tint=0.8),
                 _ps("Charge", burst=20, rate=20, life=(0.2, 0.4), speed=(0.5, 1.5), size=(0.2, 0.3), angle=180, alpha=0.7, end=0.3)],
    "mushroom": [_ps("Flash", burst=1, life=(0.25, 0.25), speed=(0, 0), size=(4.0, 4.0), angle=0, tint=0.95, end=1.6),
                 _ps("Stem", burst=60, rate=25, life=(0.8, 1.5), speed=(2.0, 4.0), size=(0.5, 0.8), angle=12, up=True, fire=True, end=1.8),
                 _ps("Cap", burst=80, life=(1.2, 2.2), speed=(1.0, 3.0), size=(0.7, 1.1), angle=180, smoke=True, gravity=-0.25, end=2.2),
                 _ps("Ring", burst=60, life=(0.5, 0.9), speed=(4.0, 6.0), size=(0.25, 0.35), angle=90, up=True, flat=True, tint=0.4, end=1.5)],
    "plasmaburst": [_ps("Core", burst=1, life=(0.2, 0.2), speed=(0, 0), size=(1.8, 1.8), angle=0, tint=0.5, alpha=0.8, end=1.8),
                    _ps("Plasma", burst=70, life=(0.3, 0.7), speed=(1.5, 4.0), size=(0.25, 0.4), angle=180, alpha=0.8, end=0.2),
                    _ps("Wisps", burst=40, life=(0.5, 1.0), speed=(3.0, 5.0), size=(0.05, 0.08), angle=180, tint=0.6)],
    "cloud":    [_ps("Cloud", burst=40, rate=12, life=(1.2, 2.2), speed=(0.4, 1.2), size=(0.5, 0.8), angle=180, alpha=0.55, gravity=-0.03, end=2.0),
                 _ps("Drops", burst=30, life=(0.4, 0.8), speed=(1.0, 2.5), size=(0.05, 0.08), angle=180, gravity=1.0, dark=0.3)],
    "darkness": [_ps("Void", burst=50, rate=15, life=(0.8, 1.6), speed=(0.3, 1.0), size=(0.5, 0.8), angle=180, alpha=0.9, end=1.6),
                 _ps("Tendrils", burst=40, life=(0.4, 0.9), speed=(2.0, 4.0), size=(0.08, 0.14), angle=180, alpha=0.9, end=0.2)],
    "sparkleburst": [_ps("Stars", burst=90, life=(0.5, 1.2), speed=(1.5, 4.0), size=(0.05, 0.1), angle=180, tint=0.6, gravity=0.2, end=0.1),
                     _ps("Shine", burst=1, life=(0.3, 0.3), speed=(0, 0), size=(1.2, 1.2), angle=0, tint=0.8, end=1.5)],
    "storm":    [_ps("Cloud", burst=50, rate=20, life=(1.2, 2.0), speed=(0.5, 1.5), size=(0.6, 0.9), angle=180, alpha=0.8, gravity=-0.04, end=1.5),
                 _ps("Bolts", burst=40, rate=30, life=(0.05, 0.12), speed=(4.0, 8.0), size=(0.04, 0.07), angle=180, tint=0.9),
                 _ps("Rain", rate=60, life=(0.4, 0.7), speed=(0.5, 1.0), size=(0.03, 0.05), angle=30, down=True, gravity=1.5, tint=0.5)],
    "runes":    [_ps("Glyphs", burst=40, life=(0.6, 1.2), speed=(0.5, 1.5), size=(0.1, 0.16), angle=90, up=True, flat=True, tint=0.3, end=0.5),
                 _ps("Halo", burst=1, life=(0.4, 0.4), speed=(0, 0), size=(1.6, 1.6), angle=0, tint=0.5, alpha=0.7, end=1.4),
                 _ps("Motes", burst=40, life=(0.5, 1.0), speed=(0.5, 2.0), size=(0.04, 0.06), angle=180, tint=0.6, gravity=-0.2)],
}

MINE_BOOM = [_ps("Flash", burst=1, life=(0.15, 0.15), speed=(0, 0), size=(2.4, 2.4), angle=0, tint=0.7, end=1.8),
             _ps("Fire", burst=90, life=(0.3, 0.7), speed=(3.0, 6.0), size=(0.3, 0.5), angle=50, up=True, fire=True, end=0.4),
             _ps("Debris", burst=40, life=(0.6, 1.2), speed=(3.0, 6.0), size=(0.06, 0.1), angle=40, up=True, gravity=1.0, dark=0.5),
             _ps("Smoke", burst=30, rate=8, life=(1.2, 2.0), speed=(0.5, 1.5), size=(0.5, 0.8), angle=60, up=True, smoke=True, gravity=-0.05, end=2.5)]

PATCH = [_ps("Flames", rate=60, life=(0.4, 0.9), speed=(0.6, 1.6), size=(0.25, 0.42), angle=18, fire=True, end=0.2, radius=0.5),
         _ps("Embers", rate=14, life=(0.8, 1.5), speed=(0.8, 2.0), size=(0.03, 0.06), angle=25, fire=True, radius=0.6),
         _ps("Smoke", rate=10, life=(1.5, 2.5), speed=(0.4, 1.0), size=(0.4, 0.7), angle=15, smoke=True, end=2.5, radius=0.4)]

_seed = [0]


def _particles(layer, kind, colour, loop):
    name, k = layer
    base = rgb(kind, colour)
    keys = None
    if k.get("fire"):
        warm = _mix(base, (1.0, 0.75, 0.2), 0.35) if colour not in ("Modular", "OnlyOne") else (1.0, 0.6, 0.15)
        start = (1.0, 1.0, 0.85)
        keys = [(0.0, start, 1.0), (0.35, warm, 0.9), (1.0, _mix(warm, (0.1, 0.05, 0.05), 0.7), 0.0)]
        if colour == "Modular":
            keys = [(t, c, 1.0 - t * 0.9) for t, c in MODULAR_KEYS]
    elif k.get("smoke"):
        grey = _mix((0.25, 0.25, 0.25), base, 0.25)
        keys = [(0.0, grey, 0.6), (1.0, _mix(grey, (0.6, 0.6, 0.6), 0.5), 0.0)]
    else:
        c = base
        if "tint" in k:
            c = _mix(base, (1, 1, 1), k["tint"])
        if "dark" in k:
            c = _mix(base, (0, 0, 0), k["dark"])
        a = k.get("alpha", 1.0)
        keys = [(0.0, c, a), (0.7, c, a * 0.8), (1.0, c, 0.0)]
        if colour == "Modular":
            keys = [(t, _mix(cc, (1, 1, 1), k.get("tint", 0) * 0.5), a * (1.0 - t * 0.9)) for t, cc in MODULAR_KEYS]
    _seed[0] += 1
    # A burst's steady emission lasts its first second; its particles live on.
    ps = {"type": "ParticleSystem", "m_duration": 1.0, "m_loop": loop, "m_playOnAwake": True,
          "m_startLifetime": [_n(v) for v in k["life"]], "m_startSpeed": [_n(v) for v in k["speed"]],
          "m_startSize": [_n(v) for v in k["size"]], "m_startColor": [1.0, 1.0, 1.0, 1.0],
          "m_gravityModifier": _n(k.get("gravity", 0.0)), "m_drag": _n(k.get("drag", 1.5 if not loop else 0.5)),
          "m_rateOverTime": _n(k.get("rate", 0) if (loop or "rate" in k) else 0),
          "m_bursts": [{"time": 0.0, "count": k["burst"]}] if k.get("burst") else [],
          "m_shapeAngle": _n(k.get("angle", 25)), "m_shapeRadius": _n(k.get("radius", 0.0)),
          "m_colorOverLifetime": [{"time": _n(t), "color": _c(c, a)} for t, c, a in keys],
          "m_endSize": _n(k.get("end", 1.0)), "m_maxParticles": 400, "m_randomSeed": _seed[0],
          "m_material": "Bullet/Materials/Particle"}
    node = {"name": name, "components": [ps]}
    # Bursts spray back out of what was hit (the visual's -z faces the shooter
    # only by chance, so "back" sprays up and out), columns go up, rain down.
    if k.get("up") or k.get("back"):
        node["rotation"] = [-90.0, 0.0, 0.0]
    if k.get("down"):
        node["rotation"] = [90.0, 0.0, 0.0]
    return node


def _sound(clip, loop, volume=0.8):
    return {"type": "AudioSource", "m_clip": clip, "m_volume": volume, "m_loop": loop, "m_playOnAwake": True,
            "m_spatialBlend": 1.0, "m_minDistance": 2.0, "m_maxDistance": 40.0}


def _vertex_light(kind, colour, intensity, reach):
    c = rgb(kind, colour) if colour != "Modular" else (1.0, 0.9, 0.8)
    return {"type": "VertexPointLight", "color": _c(_mix(c, (1, 1, 1), 0.2)), "range": _n(reach),
            "intansity": _n(intensity), "_priority": 1}


def _material_name(kind, colour, glow):
    tint = "Glow" if glow else "Metal"
    return "Bullet/Materials/%s_%s" % (tint, colour if colour != "OnlyOne" else kind)


def _mesh_node(mesh, material, scale, spin=False, name="Mesh"):
    node = {"name": name, "scale": [_n(scale)] * 3,
            "components": [{"type": "MeshFilter", "m_mesh": "Bullet/Meshes/" + mesh},
                           {"type": "MeshRenderer", "m_materials": [material], "m_castShadows": False}]}
    return node


def missile_visual(kind, colour, undo):
    look = FLY[KINDS[kind]["fly"]]
    children = []
    if "mesh" in look:
        glow = look.get("glowmesh", False)
        children.append(_mesh_node(look["mesh"], _material_name(kind, colour, glow), undo * MESH_SCALE))
    children += [_particles(layer, kind, colour, True) for layer in look["ps"]]
    comps = [_sound("Sounds/Bullet/%s_Flight" % kind, True, 0.6)]
    if KINDS[kind]["glow"]:
        comps.append(_vertex_light(kind, colour, 1.6, 3.0))
    return {"name": "%s_Missile_%s" % (kind, colour), "components": comps, "children": children}


def explosion_visual(kind, colour):
    layers = BOOM[KINDS[kind]["boom"]]
    comps = [_sound("Sounds/Bullet/%s_Explosion" % kind, False, 1.0)]
    if KINDS[kind]["glow"]:
        comps.append(_vertex_light(kind, colour, 3.0, 5.0))
    return {"name": "%s_Explosion_%s" % (kind, colour), "components": comps,
            "children": [_particles(layer, kind, colour, False) for layer in layers]}


def mine_template(kind, colour):
    radius, power = KINDS[kind]["mine"]
    c = rgb(kind, colour) if colour != "Modular" else (1.0, 0.3, 0.3)
    mine = {"name": "Mine", "components": [
        _sound("Sounds/Bullet/Mine_Beep", True, 0.5),
        dict(_vertex_light(kind, colour, 1.5, 2.5), **{"_priority": 2}),
        {"type": "VertexPointLightBlinker", "vertexLight": {"ref": "Mine"}, "intensityMin": 0.0,
         "intensityMax": 2.0, "frequncy": 0.25}], "children": [
        {"name": "Case", "components": [{"type": "MeshFilter", "m_mesh": "Bullet/Meshes/MineCase"},
                                        {"type": "MeshRenderer", "m_materials": ["Bullet/Materials/MineCase"]}]},
        {"name": "Dome", "components": [{"type": "MeshFilter", "m_mesh": "Bullet/Meshes/MineDome"},
                                        {"type": "MeshRenderer", "m_materials": [_material_name(kind, colour, True)],
                                         "m_castShadows": False}]},
        {"name": "Blink", "position": [0.0, 0.22, 0.0],
         "components": [{"type": "ParticleSystem", "m_duration": 0.5, "m_loop": True, "m_playOnAwake": True,
                         "m_startLifetime": [0.25, 0.25], "m_startSpeed": [0.0, 0.0], "m_startSize": [0.5, 0.5],
                         "m_startColor": [1.0, 1.0, 1.0, 1.0], "m_rateOverTime": 0.0,
                         "m_bursts": [{"time": 0.0, "count": 1}], "m_shapeAngle": 0.0,
                         "m_colorOverLifetime": [{"time": 0.0, "color": _c(c)}, {"time": 1.0, "color": _c(c, 0.0)}],
                         "m_endSize": 0.6, "m_maxParticles": 4, "m_randomSeed": 7,
                         "m_material": "Bullet/Materials/Particle"}]}]}
    boom = {"name": "Explosion", "active": False,
            "components": [_sound("Sounds/Bullet/Mine_Explosion", False, 1.0), _vertex_light(kind, colour, 3.0, 5.0)],
            "children": [_particles(layer, kind, colour, False) for layer in MINE_BOOM]}
    return {"name": "%s_Mine_%s" % (kind, colour),
            "components": [{"type": "Mine", "m_radius": _n(radius), "m_power": _n(power),
                            "m_mineGO": {"ref": "Mine"}, "m_explosionGO": {"ref": "Explosion"}}],
            "children": [mine, boom]}


def patch_template(kind, colour):
    return {"name": "%s_Patch_%s" % (kind, colour),
            "components": [_sound("Sounds/Bullet/%s_Flight" % kind, True, 0.4), _vertex_light(kind, colour, 1.2, 3.0)],
            "children": [
        {"name": "Scorch", "components": [{"type": "MeshFilter", "m_mesh": "Bullet/Meshes/Patch"},
                                          {"type": "MeshRenderer", "m_materials": ["Bullet/Materials/Scorch"],
                                           "m_castShadows": False}]},
        *[_particles(layer, kind, colour, True) for layer in PATCH]]}


def bullet_template(kind):
    k = KINDS[kind]
    scale = CONTACT / k["reach"]
    comp = {"type": k["cls"], "m_explosionPower": _n(k["power"]), "m_col": {"ref": ""}, "m_rigid": {"ref": ""},
            "m_lifeCycleMilliseconds": LIFETIME_MS}
    children = []
    if k["cls"] == "PaintBullet":
        comp["m_triggerType"] = k["trigger"]
    if k["cls"] == "LightBullet":
        comp["m_light"] = []
        for i in range(k["lights"]):
            name = "Light%d" % i
            comp["m_light"].append({"ref": name})
            children.append({"name": name, "position": [0.0, _n(0.4 / scale), 0.0],
                             "components": [{"type": "Light", "m_type": "Point", "m_intensity": 0.0, "m_range": 6.0}]})
    node = {"name": kind, "scale": [_n(scale)] * 3,
            "components": [{"type": "Rigidbody", "m_mass": _n(k["mass"]), "m_drag": _n(k.get("drag", 0.0)),
                            "m_angularDrag": 0.05, "m_useGravity": False, "m_isKinematic": False},
                           {"type": "SphereCollider", "m_isTrigger": True, "m_radius": _n(k["reach"]),
                            "m_Enabled": False},
                           comp]}
    if children:
        node["children"] = children
    return node


def materials():
    out = {}
    mat = lambda shader, colour, tex=None: dict({"shader": shader, "color": _c(colour)}, **({"mainTexture": tex} if tex else {}))
    out["Bullet/Materials/Particle"] = {"shader": "particle", "color": [1.0, 1.0, 1.0, 1.0]}
    out["Bullet/Materials/MineCase"] = mat("lit", (0.16, 0.17, 0.16))
    out["Bullet/Materials/Scorch"] = mat("lit", (0.08, 0.06, 0.05))
    for name, c in COLOURS.items():
        out["Bullet/Materials/Glow_" + name] = mat("unlit", _mix(c, (1, 1, 1), 0.25))
        out["Bullet/Materials/Metal_" + name] = mat("lit", _mix(c, (0.6, 0.6, 0.6), 0.35))
    out["Bullet/Materials/Glow_Modular"] = mat("unlit", (1, 1, 1), "Voxel/Textures/PaintModular")
    out["Bullet/Materials/Metal_Modular"] = mat("lit", (1, 1, 1), "Voxel/Textures/PaintModular")
    for kind, c in ONLY_ONE.items():
        out["Bullet/Materials/Glow_" + kind] = mat("unlit", _mix(c, (1, 1, 1), 0.2))
        out["Bullet/Materials/Metal_" + kind] = mat("lit", c)
    return out


def visual_path(kind, part, colour):
    folder = "Sub" if part in ("Mine", "Patch") else "Visual"
    return "Prefabs/Model/Bullet/%s/%s_%s_%s" % (folder, kind, part, colour)


def tables():
    ref = lambda p: {"ref": p}
    bullet, prefabs = [], []
    for kind in ORDER:
        cols = colours_of(kind)
        entry = {"missileType": kind,
                 "m_MissileContainer": [ref(visual_path(kind, "Missile", c)) for c in cols],
                 "m_ExplosionContainer": [ref(visual_path(kind, "Explosion", c)) for c in cols]}
        sub = {"MineBullet": "Mine", "EffectBullet": "Patch"}.get(KINDS[kind]["cls"])
        if sub:
            entry["m_SubContainer"] = [ref(visual_path(kind, sub, c)) for c in cols]
        bullet.append(entry)
        prefabs.append({"Type": kind, "Bullet": ref("Prefabs/Model/Bullet/" + kind)})
    dump = lambda v: (json.dumps(v, indent=1) + "\n").encode()
    return {"Data/STBullet/STBulletData.asset": dump({"m_bulletList": bullet}),
            "Data/STBullet/STBulletPrefabsData.asset": dump({"m_bulletPrefabList": prefabs})}


OWNED = ["Prefabs/Model/Bullet", "Bullet", "Data/STBullet"]


HEADER = ["Generated by tools/gen_content.py; edit the generator, not this file."]


def generate(header=HEADER):
    _seed[0] = 0
    js = lambda v: (json.dumps(v, indent=2) + "\n").encode()
    out = {}
    for name, m in meshes().items():
        out["Bullet/Meshes/%s.obj" % name] = geometry.to_obj(m, header).encode()
    for path, m in materials().items():
        out[path + ".mat"] = js(m)
    for kind in ORDER:
        k = KINDS[kind]
        undo = k["reach"] / CONTACT
        out["Prefabs/Model/Bullet/%s.prefab" % kind] = js(bullet_template(kind))
        for colour in colours_of(kind):
            out[visual_path(kind, "Missile", colour) + ".prefab"] = js(missile_visual(kind, colour, undo))
            out[visual_path(kind, "Explosion", colour) + ".prefab"] = js(explosion_visual(kind, colour))
            if k["cls"] == "MineBullet":
                out[visual_path(kind, "Mine", colour) + ".prefab"] = js(mine_template(kind, colour))
            if k["cls"] == "EffectBullet":
                out[visual_path(kind, "Patch", colour) + ".prefab"] = js(patch_template(kind, colour))
    out.update(tables())
    return out

"""The ten vehicles: one row of numbers each, built by one shared builder.

Everything is in metres of the playing scale (the game shows the plain model
at scale 5, so a mesh unit is 5 m); `build` divides by 5 at the end. Axes:
x to the right, y up from the ground, z forward (front of the vehicle at +z).
"""
from .geometry import MeshBuilder
from .palette import VEHICLE

UNIT = 5.0  # metres per mesh unit
BASE_FRACTION = 0.4  # the lowest point sits this far below the origin, in heights


def _side_windows(pillars):
    """Cols of a window side: paint pillars between glass panes."""
    parts, t = [], 0.0
    for a, b in pillars:
        if a > t:
            parts.append((t, a, "glass"))
        parts.append((a, b, "paint"))
        t = b
    if t < 1.0:
        parts.append((t, 1.0, "glass"))
    return ("cols", parts)


CARS = {
    # Car1: a short hatchback, steep tailgate, big glass.
    "Car1": dict(style="car", length=3.9, width=1.76, wheel_r=0.35, wheel_w=0.24, axles=(1.28, -1.22),
                 clear=0.32, profile=[(-1.95, 0.98), (-1.7, 1.0), (1.0, 0.98), (1.95, 0.80)],
                 cabin=dict(z0=-1.85, z1=0.95, belt=0.98, roof=1.52, tz0=-1.72, tz1=-0.05, inset=0.05, top_inset=0.17,
                            pillars=[(0.0, 0.06), (0.46, 0.53), (0.93, 1.0)]),
                 extras=[]),
    # Car2: a three-box sedan with a separate boot.
    "Car2": dict(style="car", length=4.65, width=1.82, wheel_r=0.34, wheel_w=0.24, axles=(1.45, -1.4),
                 clear=0.30, profile=[(-2.32, 0.92), (-1.55, 0.98), (1.0, 0.98), (2.32, 0.78)],
                 cabin=dict(z0=-1.35, z1=0.95, belt=0.98, roof=1.46, tz0=-0.9, tz1=0.15, inset=0.05, top_inset=0.18,
                            pillars=[(0.0, 0.07), (0.47, 0.53), (0.9, 1.0)]),
                 extras=[]),
    # Car3: a low, wide sports coupe: long bonnet, short glasshouse, wing.
    "Car3": dict(style="car", length=4.45, width=1.95, wheel_r=0.35, wheel_w=0.30, axles=(1.4, -1.35),
                 clear=0.22, profile=[(-2.22, 0.82), (-1.4, 0.86), (0.8, 0.84), (2.22, 0.60)],
                 cabin=dict(z0=-1.45, z1=0.75, belt=0.85, roof=1.22, tz0=-0.75, tz1=-0.05, inset=0.08, top_inset=0.26,
                            pillars=[(0.0, 0.08), (0.88, 1.0)]),
                 extras=["wing", "side_intake"]),
    # Car4: a tall square SUV with roof rails and a spare wheel on the back.
    "Car4": dict(style="car", length=4.7, width=1.92, wheel_r=0.42, wheel_w=0.30, axles=(1.5, -1.45),
                 clear=0.45, profile=[(-2.35, 1.22), (1.1, 1.22), (2.35, 1.08)],
                 cabin=dict(z0=-2.3, z1=1.05, belt=1.22, roof=1.86, tz0=-2.22, tz1=0.55, inset=0.05, top_inset=0.12,
                            pillars=[(0.0, 0.05), (0.33, 0.38), (0.68, 0.73), (0.95, 1.0)]),
                 extras=["roof_rails", "spare_wheel"]),
    # Car5: a pickup: crew cab and an open bed.
    "Car5": dict(style="car", length=5.3, width=1.95, wheel_r=0.42, wheel_w=0.30, axles=(1.75, -1.6),
                 clear=0.45, profile=[(-2.65, 1.15), (1.3, 1.18), (2.65, 1.05)],
                 cabin=dict(z0=-0.55, z1=1.25, belt=1.18, roof=1.86, tz0=-0.5, tz1=0.65, inset=0.05, top_inset=0.13,
                            pillars=[(0.0, 0.06), (0.46, 0.53), (0.93, 1.0)]),
                 extras=["bed"]),
    # Car6: a one-box panel van: stubby nose, tall roof, glass only up front.
    "Car6": dict(style="car", length=4.95, width=1.92, wheel_r=0.36, wheel_w=0.26, axles=(1.7, -1.6),
                 clear=0.36, profile=[(-2.47, 1.08), (1.8, 1.08), (2.47, 0.98)],
                 cabin=dict(z0=-2.44, z1=2.0, belt=1.08, roof=2.2, tz0=-2.4, tz1=1.1, inset=0.03, top_inset=0.08,
                            pillars=[(0.0, 0.79), (0.95, 1.0)]),
                 extras=["roof_rack"]),
    # Policecar: a sedan in black and white with a light bar; its look is fixed.
    "Policecar": dict(style="car", length=4.75, width=1.84, wheel_r=0.34, wheel_w=0.25, axles=(1.48, -1.42),
                      clear=0.30, profile=[(-2.37, 0.94), (-1.55, 0.99), (1.0, 0.99), (2.37, 0.79)],
                      cabin=dict(z0=-1.35, z1=0.95, belt=0.99, roof=1.47, tz0=-0.9, tz1=0.15, inset=0.05,
                                 top_inset=0.18, pillars=[(0.0, 0.07), (0.47, 0.53), (0.9, 1.0)]),
                      extras=["light_bar", "push_bar"], livery="police"),
    "Bus": dict(style="bus", length=11.6, width=2.55, height=3.2, wheel_r=0.52, wheel_w=0.34, axles=(3.3, -3.0)),
    "Truck1": dict(style="box_truck", length=8.4, width=2.5, wheel_r=0.5, wheel_w=0.32, axles=(2.85, -2.2),
                   cab_len=2.1, cab_height=2.95, box_height=3.7),
    "Truck2": dict(style="tanker", length=9.8, width=2.5, wheel_r=0.5, wheel_w=0.32, axles=(3.55, -2.5, -3.65),
                   cab_len=2.1, cab_height=2.95, tank_r=1.15),
}
ORDER = ["Car1", "Car2", "Car3", "Car4", "Car5", "Car6", "Policecar", "Bus", "Truck1", "Truck2"]


def _wheels(m, d, axles=None, dual_from=None):
    r, ww, w = d["wheel_r"], d["wheel_w"], d["width"]
    for k, z in enumerate(axles or d["axles"]):
        width = ww * (1.7 if dual_from is not None and k >= dual_from else 1.0)
        for sign in (-1, 1):
            outer = sign * (w / 2 - 0.02)
            inner = outer - sign * width
            x0, x1 = min(outer, inner), max(outer, inner)
            caps = {"+x" if sign > 0 else "-x": [(1.0, "tyre"), (0.6, "rim"), (0.22, "chassis")]}
            m.cylinder_x(0, r, z, r, x0, x1, 12, "tyre", caps)


def _lights(m, d, z_front, z_back, y_front, y_back, spread, size=(0.32, 0.13), tail=(0.26, 0.16)):
    w = d["width"]
    for sign in (-1, 1):
        xc = sign * (w / 2 - spread)
        m.box(xc - size[0] / 2, xc + size[0] / 2, y_front, y_front + size[1], z_front - 0.02, z_front + 0.04,
              default="headlight")
        xt = sign * (w / 2 - spread * 0.8)
        m.box(xt - tail[0] / 2, xt + tail[0] / 2, y_back, y_back + tail[1], z_back - 0.04, z_back + 0.02,
              default="taillight")


def _arches(d):
    r = d["wheel_r"]
    return [(z - r - 0.07, z + r + 0.07) for z in d["axles"]]


def _lower_body(m, d, side_look, top_look, covered=None):
    """Segments between profile points, raised over the wheels into arches.
    `covered` = (z0, z1, inset): the top there is hidden under the cabin but
    for a ledge of `inset` along each side."""
    prof = d["profile"]
    arches = _arches(d)
    cuts = sorted({p[0] for p in prof} | {a for arch in arches for a in arch} |
                  (set(covered[:2]) if covered else set()))
    cuts = [z for z in cuts if prof[0][0] <= z <= prof[-1][0]]
    arch_bottom = 2 * d["wheel_r"] + 0.04

    def top(z):
        for (za, ya), (zb, yb) in zip(prof, prof[1:]):
            if za <= z <= zb:
                return ya + (yb - ya) * (z - za) / (zb - za)
        return prof[-1][1]

    hw = d["width"] / 2
    spans = list(zip(cuts, cuts[1:]))
    bottoms = [arch_bottom if any(a <= 0.5 * (z0 + z1) <= b for a, b in arches) else d["clear"]
               for z0, z1 in spans]

    def well(i, j, z):
        """The wall of a wheel arch where segment i meets the raised segment j."""
        if 0 <= j < len(spans) and bottoms[j] > bottoms[i]:
            frac = (bottoms[j] - bottoms[i]) / (top(z) - bottoms[i])
            return ("rows", [(0, frac, "chassis"), (frac, 1, None)])
        return None

    for i, (z0, z1) in enumerate(spans):
        zm = 0.5 * (z0 + z1)
        y0 = bottoms[i]
        top_face = top_look(zm)
        if covered and covered[0] < zm < covered[1]:
            f = covered[2] / d["width"]
            top_face = ("cols", [(0, f, top_face), (f, 1 - f, None), (1 - f, 1, top_face)])
        faces = {
            "left": side_look(zm), "right": side_look(zm), "top": top_face,
            "bottom": "chassis",
            "front": ("rows", [(0, 0.42, "trim"), (0.42, 1, side_look(zm))]) if i == len(spans) - 1
            else well(i, i + 1, z1),
            "back": ("rows", [(0, 0.35, "trim"), (0.35, 1, side_look(zm))]) if i == 0 else well(i, i - 1, z0),
        }
        # Where the top line slopes the solid is not a loft: build it from corners.
        b = [(-hw, y0, z0), (hw, y0, z0), (hw, y0, z1), (-hw, y0, z1)]
        t = [(-hw, top(z0), z0), (hw, top(z0), z0), (hw, top(z1), z1), (-hw, top(z1), z1)]
        m.hexa(b, t, faces)
    return top


def _car(m, d):
    police = d.get("livery") == "police"
    c = d["cabin"]
    hw = d["width"] / 2
    doors = (c["z0"] + 0.1, c["z1"] - 0.05)
    if police:
        side = lambda z: "white" if doors[0] <= z <= doors[1] else "police_black"
        top = lambda z: "police_black"
        paint = "white"
    else:
        side = lambda z: "paint"
        top = lambda z: "bed" if "bed" in d["extras"] and z < c["z0"] else "paint"
        paint = "paint"
    top_line = _lower_body(m, d, side, top, covered=(c["z0"], c["z1"], c["inset"]))

    win = _side_windows(c["pillars"])
    if police:
        win = ("cols", [(a, b, "white" if s == "paint" else s) for a, b, s in win[1]])
    m.loft(c["belt"], (-hw + c["inset"], hw - c["inset"], c["z0"], c["z1"]),
           c["roof"], (-hw + c["top_inset"], hw - c["top_inset"], c["tz0"], c["tz1"]),
           {"left": win, "right": win, "front": "glass",
            "back": ("rows", [(0, 0.12, paint), (0.12, 1, "glass")]) if c["z0"] > d["profile"][0][0] + 0.1
            else ("rows", [(0, 0.3, paint), (0.3, 0.92, "glass"), (0.92, 1, paint)]),
            "top": paint, "bottom": None}, default=paint)

    zf, zb = d["profile"][-1][0], d["profile"][0][0]
    yf, yb = top_line(zf), top_line(zb)
    _lights(m, d, zf, zb, yf - 0.2, yb - 0.24, 0.3)
    m.box(-0.38, 0.38, yf - 0.3, yf - 0.12, zf - 0.02, zf + 0.03, default="trim")  # grille
    m.box(-0.26, 0.26, d["clear"] + 0.1, d["clear"] + 0.24, zb - 0.04, zb + 0.02, default="plate")
    _wheels(m, d)

    ex = d["extras"]
    if "wing" in ex:
        y = top_line(zb + 0.3)
        m.box(-hw + 0.1, hw - 0.1, y + 0.22, y + 0.28, zb + 0.05, zb + 0.42)
        for s in (-1, 1):
            m.box(s * 0.62 - 0.04, s * 0.62 + 0.04, y, y + 0.22, zb + 0.15, zb + 0.3)
    if "side_intake" in ex:
        for s in (-1, 1):
            x = s * hw
            m.box(min(x, x + s * 0.02), max(x, x + s * 0.02), 0.45, 0.62, c["z0"] - 0.45, c["z0"] - 0.05,
                  default="trim")
    if "roof_rack" in ex:
        # Bars tapering upwards: no wall of theirs faces sideways, so they do not
        # stop a fill from the floor to the roof.
        for k in range(4):
            z = c["tz0"] + 0.3 + k * (c["tz1"] - c["tz0"] - 0.6) / 3
            x = hw - c["top_inset"] - 0.05
            m.loft(c["roof"], (-x, x, z - 0.05, z + 0.05), c["roof"] + 0.06, (-x + 0.03, x - 0.03, z - 0.02, z + 0.02),
                   {}, default="trim")
    if "roof_rails" in ex:
        for s in (-1, 1):
            x = s * (hw - c["top_inset"] - 0.06)
            m.box(x - 0.04, x + 0.04, c["roof"], c["roof"] + 0.07, c["tz0"] + 0.1, c["tz1"] - 0.1, default="trim")
    if "spare_wheel" in ex:
        m.cylinder_z(0, 0.95, 0.36, 0.36, zb - 0.24, zb, 12, "tyre", {"back": "rim", "front": None})
    if "bed" in ex:
        y = top_line(zb)
        for s in (-1, 1):
            x_out = s * hw
            x_in = s * (hw - 0.08)
            m.box(min(x_out, x_in), max(x_out, x_in), y, y + 0.38, zb, c["z0"])
        m.box(-hw + 0.08, hw - 0.08, y, y + 0.38, zb, zb + 0.08)
    if "light_bar" in ex:
        zc = 0.5 * (c["tz0"] + c["tz1"])
        m.box(-0.55, 0.55, c["roof"], c["roof"] + 0.06, zc - 0.16, zc + 0.16, default="chrome")
        lamp = ("cols", [(0, 0.46, "beacon_red"), (0.46, 0.54, "white"), (0.54, 1, "beacon_blue")])
        m.box(-0.55, 0.55, c["roof"] + 0.06, c["roof"] + 0.2, zc - 0.14, zc + 0.14,
              {"left": "beacon_red", "right": "beacon_blue", "front": lamp, "back": lamp, "top": lamp})
    if "push_bar" in ex:
        m.box(-0.5, 0.5, d["clear"], yf - 0.1, zf + 0.03, zf + 0.1, default="trim")
    if police:
        for s in (-1, 1):
            x = s * hw
            m.box(min(x, x + s * 0.015), max(x, x + s * 0.015), 0.62, 0.8, 0.05, 0.3, default="police_badge")


def _bus(m, d):
    L, hw, H = d["length"], d["width"] / 2, d["height"]
    z0, z1 = -L / 2, L / 2
    clear = 0.42
    band = (0.52, 0.84)  # window band, as fractions of the side height

    def pillars(n, lo, hi):
        parts, t = [], 0.0
        step = (hi - lo) / n
        for k in range(n):
            a = lo + k * step
            parts.append((max(t, a), a + 0.12 * step, "paint"))
            parts.append((a + 0.12 * step, a + step, "glass"))
            t = a + step
        return parts

    def side(door):
        cols = [(0, 0.02, "paint")] + pillars(9, 0.02, 0.86 if door else 0.98)
        if door:
            cols += [(0.86, 0.87, "paint"), (0.87, 0.95, "glass"), (0.95, 1.0, "paint")]
        else:
            cols += [(0.98, 1.0, "paint")]
        return ("cols", cols)

    # Below the window band: the lower body with its wheel arches, its top under the upper body.
    _lower_body(m, dict(d, profile=[(z0, band[0] * H), (z1, band[0] * H)], clear=clear),
                lambda z: "paint", lambda z: None)
    # The upper body with the window band is one piece: windows run across the arches.
    top = (band[1] - band[0]) / (1 - band[0])  # the band's top within the upper body
    m.box(-hw, hw, band[0] * H, H, z0, z1,
          {"left": ("rows", [(0, top, side(False)), (top, 1, "paint")]),
           "right": ("rows", [(0, top, side(True)), (top, 1, "paint")]),
           "front": ("rows", [(0, 0.62, ("cols", [(0, 0.05, "paint"), (0.05, 0.95, "glass"), (0.95, 1, "paint")])),
                              (0.62, 0.66, "paint"), (0.66, 0.9, "trim"), (0.9, 1, "paint")]),
           "back": ("rows", [(0, 0.45, ("cols", [(0, 0.15, "paint"), (0.15, 0.85, "glass"), (0.85, 1, "paint")])),
                             (0.45, 1, "paint")]),
           "top": "paint", "bottom": None})
    # Front windscreen reaches down into the lower body: a glass panel on the nose.
    m.box(-hw + 0.12, hw - 0.12, 1.0, band[0] * H, z1, z1 + 0.02, default="glass")
    # Door glass below the band on the right, at the front.
    m.box(hw, hw + 0.02, 0.55, band[0] * H, z0 + 0.87 * L, z0 + 0.95 * L, default="glass")
    m.box(-hw + 0.25, hw - 0.25, H, H + 0.3, -1.2, 0.8, default="white")  # roof air unit
    _lights(m, d, z1, z0, 0.62, 0.8, 0.35, size=(0.36, 0.18), tail=(0.24, 0.4))
    m.box(-hw, hw, 0.3, 0.56, z1, z1 + 0.12, default="trim")
    m.box(-hw, hw, 0.3, 0.56, z0 - 0.12, z0, default="trim")
    _wheels(m, d)


def _cab(m, d):
    """A flat-fronted truck cab over the front axle, on a chassis rail."""
    L, hw = d["length"], d["width"] / 2
    z1 = L / 2
    zc = z1 - d["cab_len"]
    H = d["cab_height"]
    y0 = 0.75
    m.box(-hw + 0.35, hw - 0.35, 0.55, 1.0, -L / 2, zc, default="chassis")  # frame rails
    side = ("rows", [(0, 0.5, "paint"), (0.5, 0.92, ("cols", [(0, 0.5, "paint"), (0.5, 0.94, "glass"),
                                                               (0.94, 1, "paint")])), (0.92, 1, "paint")])
    m.loft(y0, (-hw, hw, zc, z1), H, (-hw + 0.05, hw - 0.05, zc, z1 - 0.2),
           {"left": side, "right": side,
            "front": ("rows", [(0, 0.18, "trim"), (0.18, 0.5, ("cols", [(0, 0.3, "paint"), (0.3, 0.7, "trim"),
                                                                         (0.7, 1, "paint")])),
                               (0.5, 0.93, ("cols", [(0, 0.04, "paint"), (0.04, 0.96, "glass"), (0.96, 1, "paint")])),
                               (0.93, 1, "paint")]),
            "bottom": "chassis", "back": "paint"})
    m.loft(H, (-hw + 0.05, hw - 0.05, zc, z1 - 0.2), H + 0.35, (-hw + 0.25, hw - 0.25, zc, z1 - 0.6),
           {})  # sleeper roof fairing
    _lights(m, d, z1, -L / 2, y0 + 0.22, 0.6, 0.3, size=(0.4, 0.2), tail=(0.3, 0.14))
    m.box(-hw, hw, 0.45, y0 + 0.05, z1 - 0.05, z1 + 0.12, default="trim")  # bumper
    return zc


def _box_truck(m, d):
    L, hw = d["length"], d["width"] / 2
    zc = _cab(m, d)
    z0 = -L / 2
    y0, H = 1.05, d["box_height"]
    stripe = ("rows", [(0, 0.08, "trim"), (0.08, 0.55, "white"), (0.55, 0.78, "paint"), (0.78, 1, "white")])
    doors = ("rows", [(0, 0.08, "trim"), (0.08, 1, ("cols", [(0, 0.49, "white"), (0.49, 0.51, "chrome"),
                                                          (0.51, 1, "white")]))])
    # The box stands against the cab, so the two make one hull (filled along z as one).
    m.box(-hw, hw, y0, H, z0, zc, {"left": stripe, "right": stripe, "back": doors, "front": "white",
                                    "top": "white", "bottom": "chassis"})
    _wheels(m, d, dual_from=1)


def _tanker(m, d):
    L, hw = d["length"], d["width"] / 2
    zc = _cab(m, d)
    z0 = -L / 2
    r = d["tank_r"]
    cy = 1.05 + r
    # One solid with chrome bands, from a dished rear head to a flat front
    # that stands against the cab's back wall, so tank and cab make one hull.
    zr = z0 + 0.15
    profile = [(zr, -0.35, "steel"), (zr + 0.25, 0.0, "steel")]
    for k in range(4):
        z = z0 + 0.5 + k * (zc - z0 - 1.0) / 3
        profile += [(z - 0.06, 0.0, "chrome"), (z - 0.06, 0.05, "chrome"), (z + 0.06, 0.05, "chrome"),
                    (z + 0.06, 0.0, "steel")]
    profile += [(zc, 0.0, "steel")]
    m.lathe_z(0, cy, hw - 0.05, r, profile, 16)
    m.box(-0.3, 0.3, cy + r - 0.02, cy + r + 0.08, z0 + 0.5, zc - 0.5, default="steel")  # walkway
    for k in range(2):
        z = z0 + 1.6 + k * 2.6
        m.box(-0.35, 0.35, cy + r, cy + r + 0.14, z - 0.3, z + 0.3, default="chrome")  # hatches
    for s in (-1, 1):  # side boxes between the axles
        x_out, x_in = s * (hw - 0.05), s * (hw - 0.4)
        m.box(min(x_out, x_in), max(x_out, x_in), 0.55, 1.05, zc - 1.9, zc - 0.6, default="steel")
    _wheels(m, d, dual_from=1)


def build(name):
    d = CARS[name]
    m = MeshBuilder(VEHICLE, name, closed=True)
    L, W = d["length"], d["width"]
    H = d.get("height", 2.0 if d["style"] == "car" else 3.8)
    m.paint_box = ((-W / 2, 0.0, -L / 2), (W / 2, H, L / 2))
    {"car": _car, "bus": _bus, "box_truck": _box_truck, "tanker": _tanker}[d["style"]](m, d)
    m.seal(cells=32)  # triangles laid out for the finest voxel level
    return m


def finish(m):
    """Places the built vehicle at its origin and in mesh units."""
    m.place(1.0 / UNIT, BASE_FRACTION)
    return m

"""Palette textures: every vehicle and map texel colour, by name.

A palette is a 64 x 64 texture of 8 x 8 swatches. Meshes point each face's
texture coordinates at the centre of one swatch, so point sampling (what a
voxel does with the one texel of its cell) always gets that swatch's colour.
The vehicle palette keeps its lower-left 32 x 32 texels for the paint: body
faces map across that square, so a patterned paint shows several colours
across the body. The paint variants differ only there.
"""
SIZE = 64
SWATCH = 8
PAINT_TEXELS = 32  # the paint square, texels [0, 32) on both axes

VEHICLE_SWATCHES = [
    ("glass", (34, 48, 66)),
    ("tyre", (22, 22, 24)),
    ("rim", (192, 196, 204)),
    ("headlight", (255, 247, 205)),
    ("taillight", (208, 22, 26)),
    ("indicator", (255, 150, 24)),
    ("trim", (54, 56, 61)),
    ("chrome", (218, 221, 226)),
    ("white", (240, 240, 236)),
    ("police_black", (26, 30, 44)),
    ("beacon_red", (255, 34, 34)),
    ("beacon_blue", (30, 90, 255)),
    ("steel", (168, 175, 184)),
    ("chassis", (64, 66, 70)),
    ("plate", (236, 236, 214)),
    ("bed", (92, 78, 66)),
    ("police_badge", (222, 178, 40)),
    ("stripe", (250, 250, 250)),
]

MAP_SWATCHES = [
    ("asphalt", (78, 80, 86)),
    ("lane", (236, 236, 228)),
    ("lane_yellow", (240, 196, 40)),
    ("concrete", (176, 174, 166)),
    ("curb", (206, 204, 196)),
    ("grass", (92, 168, 72)),
    ("grass_dark", (70, 138, 58)),
    ("path", (196, 172, 128)),
    ("water", (46, 112, 178)),
    ("water_light", (88, 156, 214)),
    ("rail", (196, 60, 48)),
    ("bridge", (150, 148, 142)),
    ("gravel", (132, 130, 126)),
    ("parapet", (188, 164, 140)),
    ("metal", (160, 166, 174)),
    ("metal_dark", (96, 102, 110)),
    ("wood", (150, 98, 56)),
    ("leaves", (58, 146, 60)),
    ("leaves_dark", (42, 112, 50)),
    ("trunk", (104, 72, 44)),
    ("stone", (164, 166, 170)),
    ("stone_dark", (112, 114, 120)),
    ("iron", (36, 38, 42)),
    ("soil", (108, 86, 62)),
    ("lamp", (255, 236, 170)),
    ("brick", (170, 84, 62)),
    ("hedge", (50, 124, 58)),
    ("flower", (236, 90, 140)),
]

# Car paint colours: a clean toy finish, not the raw primaries of the UI.
PAINTS = {
    "Blue": (28, 92, 222),
    "Green": (38, 168, 64),
    "Purple": (142, 62, 204),
    "Red": (218, 30, 36),
    "Yellow": (252, 204, 22),
}
PAINT_ORDER = ["Blue", "Green", "Modular", "Purple", "Red", "Yellow"]
MODULAR_COLOURS = [(28, 92, 222), (38, 168, 64), (142, 62, 204), (218, 30, 36),
                   (252, 204, 22), (255, 128, 24), (30, 190, 200), (240, 240, 236)]


def modular_colour(i, j):
    """The patchwork of the multicoloured paint: patch (i, j) of a grid."""
    return MODULAR_COLOURS[(i * 3 + j * 5 + (i * j) % 4) % len(MODULAR_COLOURS)]


def _slots(reserve_paint):
    n = SIZE // SWATCH
    out = []
    for sy in range(n):
        for sx in range(n):
            if reserve_paint and sx * SWATCH < PAINT_TEXELS and sy * SWATCH < PAINT_TEXELS:
                continue
            out.append((sx, sy))
    return out


class Palette:
    def __init__(self, swatches, reserve_paint):
        slots = _slots(reserve_paint)
        if len(swatches) > len(slots):
            raise ValueError("too many swatches for the palette")
        self.colours = dict(swatches)
        self.slot = {name: slots[i] for i, (name, _) in enumerate(swatches)}
        self.reserve_paint = reserve_paint

    def uv(self, name):
        sx, sy = self.slot[name]
        return ((sx * SWATCH + SWATCH / 2) / SIZE, (sy * SWATCH + SWATCH / 2) / SIZE)

    def paint_uv(self, s, t):
        """s, t in [0, 1] across the paint square, kept a texel off its edges."""
        lo, hi = 1.0 / SIZE, (PAINT_TEXELS - 1.0) / SIZE
        clamp = lambda v: min(1.0, max(0.0, v))
        return (lo + (hi - lo) * clamp(s), lo + (hi - lo) * clamp(t))

    def image(self, paint=None):
        """Rows top first; `paint` is a colour, "Modular", or None (grey)."""
        px = [[(255, 0, 255, 255)] * SIZE for _ in range(SIZE)]  # y from the bottom
        for name, (sx, sy) in self.slot.items():
            c = self.colours[name] + (255,)
            for y in range(sy * SWATCH, (sy + 1) * SWATCH):
                for x in range(sx * SWATCH, (sx + 1) * SWATCH):
                    px[y][x] = c
        if self.reserve_paint:
            for y in range(PAINT_TEXELS):
                for x in range(PAINT_TEXELS):
                    if paint == "Modular":
                        c = modular_colour(x // 4, y // 4)
                    else:
                        c = paint or (128, 128, 128)
                    px[y][x] = c + (255,)
        return list(reversed(px))

    def texel(self, u, v, paint=None, image_cache={}):
        """The colour a point sample at (u, v) gets (repeat wrap)."""
        key = (id(self), paint if not isinstance(paint, tuple) else paint)
        img = image_cache.get(key)
        if img is None:
            img = list(reversed(self.image(paint)))
            image_cache[key] = img
        x = int(u * SIZE) % SIZE
        y = int(v * SIZE) % SIZE
        return img[y][x][:3]


VEHICLE = Palette(VEHICLE_SWATCHES, reserve_paint=True)
MAP = Palette(MAP_SWATCHES, reserve_paint=False)

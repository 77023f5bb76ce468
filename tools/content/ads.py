"""The ads content: the ads configuration, the house ads that the local ad
network serves, and the unlock prompt's template.

  Properties/Ads.json                          application id, unit ids, test mode, keyword, network
  Ads/HouseAds.json                            the house ads: picture and texts of each
  Ads/Card_<name>.png, Ads/Banner_<name>.png   their pictures
  Prefabs/View/UI/CommonUI/AdsPopupUI.prefab   the rewarded-ad unlock prompt

The prompt is made from the game's one look (ui.py). Pictures are voxel renders of the game's own vehicles with
missiles and flying cubes, drawn small and scaled up by the UI.
"""
import json
import math

from . import png, raster, ui, ui_game, vehicles, voxelize
from .palette import PAINTS, VEHICLE

OWNED = ["Ads", "Properties/Ads.json", "Prefabs/View/UI/CommonUI/AdsPopupUI.prefab"]

CARD = (480, 270)      # full-screen pictures (16:9), drawn at 1920 x 1080
BANNER = (416, 65)     # banner pictures, drawn at 832 x 130
KEY = (255, 0, 255)    # the renders' background, replaced by the scene behind

# Our own placeholders: no publisher account is configured in this build.
SETTINGS = {
    "applicationId": "vw-app-0000000000~0000000000",
    "testMode": True,
    "units": {
        "publisher": {"banner": "vw-pub-banner/0000000101", "interstitial": "vw-pub-interstitial/0000000102",
                      "rewarded": "vw-pub-rewarded/0000000103"},
        "test": {"banner": "vw-test-banner/0000000001", "interstitial": "vw-test-interstitial/0000000002",
                 "rewarded": "vw-test-rewarded/0000000003"},
    },
    "interstitialKeyword": "voxel destruction",
    "network": {"fill": "fill", "loadDelaySeconds": 0.5, "slowLoadDelaySeconds": 8.0,
                "rewardType": "unlock", "rewardAmount": 1},
}

# House ads: (name, vehicle, paint, yaw, missiles, sky top, sky bottom, headline, body, action, accent)
FULL_SCREEN = [
    ("Bus", "Bus", "Yellow", 35, 3, (40, 30, 90), (220, 90, 60), "Flatten the bus.",
     "22 missiles. One very yellow bus. Every cube flies on its own.", "Play now", (1.0, 0.79, 0.24)),
    ("Police", "Policecar", "Blue", -40, 2, (18, 28, 64), (30, 120, 200), "Wreck the police car.",
     "Paint it, shrink it, blow it apart: pick your missile.", "Try it", (0.24, 0.78, 1.0)),
    ("Truck", "Truck1", "Red", 30, 4, (30, 40, 40), (90, 170, 90), "Trucks are made of voxels.",
     "Voxelize any of ten vehicles at five levels, then let it rain rockets.", "Play free", (1.0, 0.35, 0.31)),
]
BANNERS = [
    ("Fleet", ["Car1", "Bus"], (28, 39, 64), "Ten vehicles to blow apart", "Play", (1.0, 0.79, 0.24)),
    ("Missiles", ["Truck2", "Car5"], (42, 28, 70), "22 missiles. Pick yours.", "Play", (0.24, 0.78, 1.0)),
]

def _json(value):
    return (json.dumps(value, indent=2) + "\n").encode()


# ------------------------------------------------------------------ pictures

def _lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _sky(w, h, top, bottom):
    return [[_lerp(top, bottom, y / max(h - 1, 1)) + (255,)] * w for y in range(h)]


def _rng(seed):
    state = [seed & 0x7FFFFFFF or 1]

    def next_():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x7FFFFFFF
    return next_


def _poly(img, pts, colour):
    """Fills a convex polygon (pixel centres inside)."""
    h, w = len(img), len(img[0])
    ys = [p[1] for p in pts]
    for y in range(max(0, int(min(ys))), min(h, int(math.ceil(max(ys))) + 1)):
        py = y + 0.5
        xs = []
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if (y0 <= py < y1) or (y1 <= py < y0):
                xs.append(x0 + (py - y0) * (x1 - x0) / (y1 - y0))
        if len(xs) < 2:
            continue
        for x in range(max(0, int(math.ceil(min(xs) - 0.5))), min(w, int(math.floor(max(xs) - 0.5)) + 1)):
            img[y][x] = colour


def _burst(img, cx, cy, colour, rays=14):
    w, h = len(img[0]), len(img)
    r = math.hypot(w, h)
    for i in range(rays):
        a0 = 2 * math.pi * i / rays
        a1 = a0 + math.pi / rays
        _poly(img, [(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)),
                    (cx + r * math.cos(a1), cy + r * math.sin(a1))], colour)


def _cubes(img, rnd, count, colours, cx, cy, spread):
    for _ in range(count):
        a = rnd() * 2 * math.pi
        d = spread * (0.35 + rnd())
        x, y = cx + d * math.cos(a), cy + d * math.sin(a) * 0.7
        s = 3 + rnd() * 7
        c = colours[int(rnd() * len(colours)) % len(colours)]
        shade = tuple(max(0, int(ch * 0.7)) for ch in c) + (255,)
        _poly(img, [(x, y), (x + s, y), (x + s, y + s), (x, y + s)], c + (255,))
        _poly(img, [(x, y + s), (x + s, y + s), (x + s, y + s + 2), (x, y + s + 2)], shade)


def _missile(img, x, y, angle, length):
    """A rocket flying along angle (radians, screen y down) with its flame."""
    dx, dy = math.cos(angle), math.sin(angle)
    nx, ny = -dy, dx
    half = length * 0.09

    def at(t, s):
        return (x + dx * t + nx * s, y + dy * t + ny * s)
    _poly(img, [at(-length * 0.9, 0), at(-length * 0.05, half * 1.6), at(-length * 0.05, -half * 1.6)], (255, 150, 24, 255))
    _poly(img, [at(-length * 0.55, 0), at(-length * 0.05, half * 0.9), at(-length * 0.05, -half * 0.9)], (255, 235, 120, 255))
    _poly(img, [at(0, half), at(length * 0.72, half), at(length * 0.72, -half), at(0, -half)], (228, 230, 236, 255))
    _poly(img, [at(length * 0.72, half), at(length, 0), at(length * 0.72, -half)], (208, 22, 26, 255))
    _poly(img, [at(0, half), at(length * 0.2, half), at(-length * 0.04, half * 2.4)], (54, 56, 61, 255))
    _poly(img, [at(0, -half), at(length * 0.2, -half), at(-length * 0.04, -half * 2.4)], (54, 56, 61, 255))


def _vehicle(name, paint, w, h, yaw, pitch=22.0, cells=19):
    """The vehicle as voxels, on KEY, filling w x h."""
    m = vehicles.finish(vehicles.build(name))
    cells_, edge, origin = voxelize.voxelize(m.tris, cells)
    colour = PAINTS[paint] if paint else None
    tris = []
    for pts, n, uv in voxelize.exposed_quads(cells_, edge, origin):
        rgb = VEHICLE.texel(uv[0], uv[1], colour) if colour else VEHICLE.texel(uv[0], uv[1])
        tris.append((pts[0], pts[1], pts[2], rgb, n))
        tris.append((pts[0], pts[2], pts[3], rgb, n))
    return raster.render(tris, w, h, yaw, pitch, background=KEY, margin=0.02)


def _paste(img, sprite, ox, oy):
    for y, row in enumerate(sprite):
        if 0 <= y + oy < len(img):
            dst = img[y + oy]
            for x, px in enumerate(row):
                if px[:3] != KEY and 0 <= x + ox < len(dst):
                    dst[x + ox] = px


def card(entry, seed):
    name, vehicle, paint, yaw, missiles, top, bottom = entry[:7]
    w, h = CARD
    img = _sky(w, h, top, bottom)
    cx, cy = w * 0.5, h * 0.42
    _burst(img, cx, cy, _lerp(top, (255, 255, 255), 0.12) + (255,))
    rnd = _rng(seed)
    body = PAINTS[paint] if paint else (26, 30, 44)
    _cubes(img, rnd, 46, [body, (240, 240, 236), (34, 48, 66), (255, 150, 24)], cx, cy, w * 0.33)
    vw, vh = int(w * 0.62), int(h * 0.58)
    _paste(img, _vehicle(vehicle, paint, vw, vh, yaw), int(cx - vw / 2), int(cy - vh / 2))
    for i in range(missiles):
        a = math.radians(200 + 35 * i / max(missiles - 1, 1) * (1 if i % 2 else -1) + 8 * i)
        d = w * (0.36 + 0.05 * i)
        x, y = cx + d * math.cos(a), cy + d * math.sin(a) * 0.8
        _missile(img, x, y, math.atan2(cy - y, cx - x), w * 0.13)
    return png.encode(img)


def banner(entry, seed):
    name, fleet, bg = entry[:3]
    w, h = BANNER
    img = _sky(w, h, _lerp(bg, (255, 255, 255), 0.08), bg)
    rnd = _rng(seed)
    _cubes(img, rnd, 14, [(255, 201, 60), (60, 200, 255), (255, 90, 78)], w * 0.18, h * 0.5, w * 0.08)
    tile = 74  # two vehicles in the left 150 pixels, the texts to their right
    for i, v in enumerate(fleet):
        _paste(img, _vehicle(v, "Red" if i % 2 else "Blue", tile, h, 35, cells=12), 2 + i * tile, 0)
    return png.encode(img)


def house_ads():
    full = [{"id": "house-" + e[0].lower(), "image": "Ads/Card_" + e[0], "headline": e[7], "body": e[8],
             "action": e[9], "accent": list(e[10])} for e in FULL_SCREEN]
    strips = [{"id": "house-banner-" + e[0].lower(), "image": "Ads/Banner_" + e[0], "headline": e[3],
               "action": e[4], "accent": list(e[5])} for e in BANNERS]
    return {"_generated": "by tools/gen_content.py (tools/content/ads.py); edit the generator, not this file",
            "fullScreen": full, "banner": strips}


# ------------------------------------------------------------------ the unlock prompt

def popup_prefab():
    """In the game's one look (tools/content/ui.py): a panel with the title and
    the message, the accent watch button and a round close button."""
    w, h = 900, 560
    bw, bh = 460, ui.TOUCH + 16
    title = ui.label("Title", ui.rect((w - 240, 100), (0, h / 2 - 95)), "", ui.FONT_TITLE)
    message = ui.label("Message", ui.rect((w - 100, 200), (0, 25)), "ColorLock", ui.FONT_LABEL + 10, ui.MUTED)
    message["components"][0]["m_horizontalOverflow"] = "Wrap"
    watch = ui.button("WatchButton", ui.rect((bw, bh), (0, -h / 2 + 110)), ui.ACCENT, ui.RADIUS_PANEL, [
        ui.label("Label", ui.inset(10, 5, 10, 5), "WatchAd", ui.FONT_LABEL + 14, ui.INK)])
    close = ui.round_button("CloseButton", ui.rect((ui.TOUCH, ui.TOUCH), (w / 2 - ui.TOUCH / 2 - 28,
                                                                         h / 2 - ui.TOUCH / 2 - 28)), "Close")
    root = ui.panel("AdsPopupUI", ui.rect((w, h)), ui.PANEL_SOLID, ui.RADIUS_PANEL,
                    [ui_game.popup_rim(), title, message, watch, close])
    root["components"].append(
        {"type": "AdsPopupUI", "m_title": {"ref": "Title"}, "m_message": {"ref": "Message"},
         "m_closeBtn": {"ref": "CloseButton"}, "m_enterAds": {"ref": "WatchButton"},
         "transitionType": "SCALE", "transitionDuration": 0.25, "transitionStartVector": [0, 0, 0],
         "transitionEndVector": [1, 1, 1], "transitionEase": "OutQuad"})
    return _json(root)


def generate():
    out = {"Properties/Ads.json": _json(SETTINGS), "Ads/HouseAds.json": _json(house_ads()),
           "Prefabs/View/UI/CommonUI/AdsPopupUI.prefab": popup_prefab()}
    for i, e in enumerate(FULL_SCREEN):
        out["Ads/Card_%s.png" % e[0]] = card(e, 17 + i)
    for i, e in enumerate(BANNERS):
        out["Ads/Banner_%s.png" % e[0]] = banner(e, 71 + i)
    return out

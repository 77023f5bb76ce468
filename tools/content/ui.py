"""The game's one look, and the screens and menu showroom made from it.

Sections: the palette and type sizes; sprites (white shapes that images
tint); the builders (nodes, rectangles, panels, buttons, arrows, toggles,
list items, texts) that every screen is made of; the main menu screen; the
showroom (floor mesh and the view-model template).

Layout is against a 1920 x 1080 reference. The UI canvases scale so that all
of the reference fits: a 4:3 screen is 1920 units wide and taller than 1080,
a 21:9 one 1080 high and wider than 1920, so everything is anchored to the
edge or corner it belongs to. Touch targets are at least 96 units.

A new screen is a function that returns a node tree built from these pieces
(panel, button, round_button, arrow_button, stepper, toggle, list_item,
scroll_list, label, icon), with its screen component added by with_refs and
references written from the object that holds them; root_refs() turns them
into the template's own, and generate() adds the file. Colours and sizes come
only from the constants below, so every screen changes together.

Resource paths written here:
  UI/Sprites/<name>                         white sprites (rounded panel, ring, icons)
  Prefabs/View/UI/MainUI/MainUI             the main menu screen
  Prefabs/ViewModel/MainViewModel           the showroom: models, floor, light, camera
  Showroom/Floor, Showroom/FloorPalette     the showroom floor and its colours
"""
import json
import math
import os
import sys

from . import png

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import gen_ui_icons as icons  # noqa: E402  (the icon shapes, drawn here at sprite size)

# ------------------------------------------------------------------ palette and type
# The loading screen's colours are the base: deep navy, warm yellow, coral, sky blue.
INK = "#1C2740"          # backgrounds, text on light buttons
PANEL = "#101A30D9"      # panels over the 3D view
PANEL_SOLID = "#1A2642"  # list cards
INSET = "#0A1222"        # wells inside panels (value fields, toggle track)
BUTTON = "#2C3D63"       # round and arrow buttons
TEXT = "#FFFFFF"
MUTED = "#9FB2D6"        # captions
ACCENT = "#FFC93C"       # play, selection, the active face of a toggle
CORAL = "#FF5A4E"
SKY = "#3CC8FF"
LOCK_VEIL = "#0A122299"  # over locked things

FONT_TITLE = 64
FONT_NAME = 56
FONT_VALUE = 64
FONT_BUTTON = 72
FONT_LABEL = 30
FONT_ITEM = 30
FONT_SMALL = 24

RADIUS_PANEL = 36
RADIUS_BUTTON = 28
TOUCH = 104  # arrow and round buttons: above the 96-unit minimum

# ------------------------------------------------------------------ sprites
SPRITE_SIZE = 128
ROUND_BORDER = 48  # the rounded sprite's corner radius in sprite pixels
RING_WIDTH = 7


def _raster(shape, size=SPRITE_SIZE, samples=4):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    hits += shape((px + (sx + 0.5) / samples) / size, 1 - (py + (sy + 0.5) / samples) / size)
            row.append((255, 255, 255, round(255 * hits / (samples * samples))))
        rows.append(row)
    return rows


def _rounded(x, y, r):
    """Inside a rounded square of the unit box with corner radius r (units of the box)."""
    dx = max(r - x, 0, x - (1 - r))
    dy = max(r - y, 0, y - (1 - r))
    return 0 <= x <= 1 and 0 <= y <= 1 and dx * dx + dy * dy <= r * r


def _round_panel(x, y):
    return _rounded(x, y, ROUND_BORDER / SPRITE_SIZE)


def _round_ring(x, y):
    w = RING_WIDTH / SPRITE_SIZE
    r = ROUND_BORDER / SPRITE_SIZE
    inner = (x - w) / (1 - 2 * w), (y - w) / (1 - 2 * w)
    return _rounded(x, y, r) and not _rounded(inner[0], inner[1], (r - w) / (1 - 2 * w))


SPRITES = {
    "Round": _round_panel, "RoundRing": _round_ring,
    "ArrowLeft": icons.arrow_left(), "ArrowRight": icons.arrow_right(), "Lock": icons.lock(),
    "Check": icons.check(), "Settings": icons.gear(), "Play": icons.play(),
}


def sprite(name):
    return "UI/Sprites/" + name


# ------------------------------------------------------------------ builders
def rect(size=(100, 100), pos=(0, 0), anchor=(0.5, 0.5), pivot=None, anchor_max=None):
    """A RectTransform: anchored at `anchor` (a point) or stretched to `anchor_max`."""
    pivot = anchor if pivot is None else pivot
    return {"type": "RectTransform", "m_anchorMin": list(anchor), "m_anchorMax": list(anchor_max or anchor),
            "m_anchoredPosition": list(pos), "m_sizeDelta": list(size), "m_pivot": list(pivot)}


def inset(left, bottom, right, top, anchor=(0, 0), anchor_max=(1, 1)):
    """Stretched between anchors, kept these many units inside them."""
    return {"type": "RectTransform", "m_anchorMin": list(anchor), "m_anchorMax": list(anchor_max),
            "m_anchoredPosition": [(left - right) / 2, (bottom - top) / 2],
            "m_sizeDelta": [-(left + right), -(bottom + top)], "m_pivot": [0.5, 0.5]}


def fill():
    return inset(0, 0, 0, 0)


def node(name, transform, components=(), children=(), active=True):
    n = {"name": name, "layer": "UI", "transform": transform, "components": list(components)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def image(colour, sprite_name=None, radius=None, raycast=True):
    c = {"type": "Image", "m_color": colour}
    if sprite_name:
        c["m_sprite"] = sprite(sprite_name)
    if radius is not None:
        c.update({"m_sprite": sprite(sprite_name or "Round"), "m_type": "Sliced",
                  "m_border": [ROUND_BORDER] * 4, "m_borderScale": radius / ROUND_BORDER})
    if not raycast:
        c["m_raycastTarget"] = False
    return c


def text(value, size, colour=TEXT, align="MiddleCenter"):
    return {"type": "Text", "m_text": value, "m_fontSize": size, "m_alignment": align, "m_color": colour,
            "m_horizontalOverflow": "Overflow", "m_raycastTarget": False}


def label(name, transform, translation, size, colour=TEXT, align="MiddleCenter"):
    """A localized text: the translation name is shown in the player's language."""
    return node(name, transform, [text(translation, size, colour, align),
                                  {"type": "LocalizedText", "m_translationName": translation}])


def panel(name, transform, colour=PANEL, radius=RADIUS_PANEL, children=(), raycast=True):
    return node(name, transform, [image(colour, radius=radius, raycast=raycast)], children)


def icon(name, sprite_name, size, colour=TEXT, pos=(0, 0)):
    return node(name, rect((size, size), pos), [image(colour, sprite_name, raycast=False)])


def button(name, transform, colour=BUTTON, radius=RADIUS_BUTTON, children=()):
    return node(name, transform, [image(colour, radius=radius), {"type": "Button"}], children)


def round_button(name, transform, sprite_name, size=TOUCH, colour=BUTTON, icon_colour=TEXT):
    return button(name, transform, colour, size / 2, [icon("Icon", sprite_name, size * 0.56, icon_colour)])


def arrow_button(name, transform, left, size=TOUCH):
    return round_button(name, transform, "ArrowLeft" if left else "ArrowRight", size)


def stepper(prefix, y, value_node, width=440):
    """Left arrow, a value well, right arrow: one row of a settings panel."""
    well = width - 2 * TOUCH - 24
    return [arrow_button(prefix + "LeftButton", rect((TOUCH, TOUCH), (-(width - TOUCH) / 2, y)), True),
            panel(prefix + "Well", rect((well, TOUCH), (0, y)), INSET, RADIUS_BUTTON, [value_node], raycast=False),
            arrow_button(prefix + "RightButton", rect((TOUCH, TOUCH), ((width - TOUCH) / 2, y)), False)]


def toggle(name, transform, off_label, on_label, width, height=TOUCH):
    """Two faces side by side, captions muted; the active face is an accent
    marker with its caption in ink over the muted one. The marks are
    "<name>/OffMark" and "<name>/OnMark"."""
    half = width / 2

    def face(mark, caption, x):
        return panel(mark, rect((half - 12, height - 12), (x, 0)), ACCENT, RADIUS_BUTTON - 6, raycast=False,
                     children=[label("Text", fill(), caption, FONT_LABEL, INK)])
    return node(name, transform, [image(INSET, radius=RADIUS_BUTTON), {"type": "Toggle", "m_isOn": False}], [
        label("OffLabel", rect((half, height), (-half / 2, 0)), off_label, FONT_LABEL, MUTED),
        label("OnLabel", rect((half, height), (half / 2, 0)), on_label, FONT_LABEL, MUTED),
        face("OffMark", off_label, -half / 2), face("OnMark", on_label, half / 2),
    ])


def list_item(name, size, children, active=True, components=()):
    """A card of a scrolling list: a rounded button with a preferred size for the list's layout."""
    return node(name, rect(size), [image(PANEL_SOLID, radius=RADIUS_BUTTON), {"type": "Button"},
                                   {"type": "LayoutElement", "m_preferredWidth": size[0],
                                    "m_preferredHeight": size[1]}] + list(components), children, active)


def scroll_list(name, transform, spacing=16, pad=16, children=()):
    """A horizontal scroll view: Viewport (clipped) / Content (a row that fits its cards)."""
    content = node("Content", rect((0, 0), (0, 0), (0, 0), (0, 0.5), (0, 1)),
                   [{"type": "HorizontalLayoutGroup", "m_spacing": spacing, "m_childAlignment": "MiddleLeft"},
                    {"type": "ContentSizeFitter", "m_horizontalFit": "PreferredSize"}], children)
    viewport = node("Viewport", inset(pad, pad, pad, pad), [{"type": "RectMask2D"}], [content])
    return node(name, transform, [image(PANEL, radius=RADIUS_PANEL),
                                  {"type": "ScrollRect", "m_content": {"ref": "Viewport/Content"},
                                   "m_viewport": {"ref": "Viewport"}, "m_horizontal": True,
                                   "m_vertical": False}], [viewport])


def with_refs(n, component, refs):
    """Adds `component` to node n with its references resolved as {"ref": path} from n."""
    c = dict(component)
    for k, v in refs.items():
        c[k] = {"ref": v}
    n["components"].append(c)
    return n


def root_refs(n, path=""):
    """Prefab references are from the template's root: turns the references
    the builders wrote from their own object into root ones."""
    def fix(v):
        if isinstance(v, dict) and set(v) == {"ref"}:
            return {"ref": "/".join(p for p in (path, v["ref"]) if p)}
        if isinstance(v, dict):
            return {k: fix(x) for k, x in v.items()}
        if isinstance(v, list):
            return [fix(x) for x in v]
        return v
    n["components"] = [fix(c) for c in n.get("components", [])]
    for child in n.get("children", []):
        root_refs(child, "/".join(p for p in (path, child["name"]) if p))
    return n


def _dump(value):
    return (json.dumps(value, indent=1) + "\n").encode()


# ------------------------------------------------------------------ the main menu screen
MAP_CARD = (236, 214)
PANEL_W, PANEL_H = 520, 560
STRIP_H = 250
MARGIN = 64
PLAY_W = 480

def map_item_template():
    w, h = MAP_CARD
    thumb = (w - 20, 138)
    top = h / 2 - 10 - thumb[1] / 2
    return list_item("MapItem", MAP_CARD, [
        node("Thumbnail", rect(thumb, (0, top)), [{"type": "RawImage", "m_raycastTarget": False}]),
        label("Title", rect((w - 16, 52), (0, -h / 2 + 34)), "Defalut", FONT_ITEM),
        node("LockMark", rect(thumb, (0, top)), [image(LOCK_VEIL, raycast=False)],
             [icon("Icon", "Lock", 64, TEXT)]),
        node("SelectMark", fill(), [image(ACCENT, radius=RADIUS_BUTTON, sprite_name="RoundRing", raycast=False)],
             [node("Badge", rect((48, 48), (-10, -10), (1, 1)), [image(ACCENT, radius=24, raycast=False)],
                   [icon("Icon", "Check", 32, INK)])]),
    ], active=False, components=[
        {"type": "MainUIMapSelectItem", "m_img": {"ref": "Thumbnail"}, "m_title": {"ref": "Title"},
         "m_lockGO": {"ref": "LockMark"}, "m_selectGO": {"ref": "SelectMark"}, "m_btn": {"ref": ""}}])


def settings_panel():
    inner = PANEL_W - 80
    y = PANEL_H / 2
    caption = lambda name, key, top: label(name, rect((inner, 44), (0, y - top)), key, FONT_LABEL, MUTED, "MiddleLeft")
    paint_y, level_y, fill_y = y - 122, y - 300, y - 478
    paint = stepper("Color", paint_y, node("Swatch", rect((200, 72)), [image("#0000FF", radius=18, raycast=False)]),
                    inner)
    lock = button("ColorLockButton", rect((inner - 2 * TOUCH - 24, TOUCH), (0, paint_y)), LOCK_VEIL, RADIUS_BUTTON, [
        icon("Icon", "Lock", 38, TEXT, (0, 20)),
        label("Text", rect((inner - 2 * TOUCH - 24, 40), (0, -26)), "MenuUnlock", FONT_SMALL, TEXT)])
    level = stepper("Level", level_y, node("LevelText", rect((200, 90)), [text("3", FONT_VALUE)]), inner)
    fill_toggle = toggle("FillToggle", rect((inner, TOUCH), (0, fill_y)), "MenuHollow", "MenuFilled", inner)
    return panel("SettingsPanel", rect((PANEL_W, PANEL_H), (-MARGIN, 56), (1, 0.5)), children=[
        caption("PaintCaption", "MenuPaint", 48), *paint, lock,
        caption("LevelCaption", "MenuVoxelLevel", 226), *level,
        caption("FillCaption", "MenuFill", 404), fill_toggle])


def main_ui():
    car_w = 560
    # The loading screen's title over its three cubes.
    cubes = node("TitleCubes", rect((120, 28), (MARGIN + 4, -128), (0, 1)), children=[
        panel("Cube%d" % i, rect((26, 26), (13 + 40 * i, 0), (0, 0.5)), colour, 6, raycast=False)
        for i, colour in enumerate((CORAL, ACCENT, SKY))])
    default = node("Default", fill(), children=[
        node("Title", rect((440, 90), (MARGIN, -34), (0, 1)),
             [text("VOXEL WRECK", FONT_TITLE, TEXT, "MiddleLeft")]),
        cubes,
    ], active=False)
    overlay = node("Overlay", fill(), children=[
        round_button("OptionButton", rect((TOUCH + 16, TOUCH + 16), (-MARGIN, -32), (1, 1)), "Settings", TOUCH + 16),
    ], active=False)
    car_select = node("CarSelect", rect((car_w + 2 * TOUCH + 48, TOUCH + 16), (0, -32), (0.5, 1)), children=[
        arrow_button("CarLeftButton", rect((TOUCH + 16, TOUCH + 16), (-(car_w + TOUCH + 16) / 2 - 16, 0)), True,
                     TOUCH + 16),
        panel("CarNamePanel", rect((car_w, TOUCH + 16)), PANEL, RADIUS_PANEL, [
            label("CarNameText", fill(), "Car1", FONT_NAME)], raycast=False),
        arrow_button("CarRightButton", rect((TOUCH + 16, TOUCH + 16), ((car_w + TOUCH + 16) / 2 + 16, 0)), False,
                     TOUCH + 16),
    ])
    # As wide as the reference leaves beside play; wider screens keep it at the left.
    maps = scroll_list("MapScroll", rect((1920 - 2 * MARGIN - PLAY_W - 32, STRIP_H), (MARGIN, 48), (0, 0)))
    play = button("PlayButton", rect((PLAY_W, STRIP_H), (-MARGIN, 48), (1, 0)), ACCENT, RADIUS_PANEL, [
        icon("Icon", "Play", 96, INK, (-130, 0)),
        label("Text", rect((300, 120), (50, 0)), "MenuPlay", FONT_BUTTON, INK)])
    select = node("Select", fill(), children=[car_select, settings_panel(), maps, play], active=False)
    root = node("MainUI", fill(), [{"type": "CanvasGroup"}], [default, overlay, select, map_item_template()])
    refs = {
        "m_defaultGO": "Default", "m_selectGO": "Select", "m_overlayGO": "Overlay",
        "m_carName": "Select/CarSelect/CarNamePanel/CarNameText",
        "m_voxelLevelValue": "Select/SettingsPanel/LevelWell/LevelText",
        "m_voxelSelectFillToggle": "Select/SettingsPanel/FillToggle",
        "m_voxelColorValue": "Select/SettingsPanel/ColorWell/Swatch",
        "m_mapScrollrect": "Select/MapScroll", "m_mapItem": "MapItem",
        "m_selectEnterBtn": "Select/PlayButton",
        "m_voxelLevelLeftButton": "Select/SettingsPanel/LevelLeftButton",
        "m_voxelLevelRightButton": "Select/SettingsPanel/LevelRightButton",
        "m_lockColorButton": "Select/SettingsPanel/ColorLockButton",
        "m_voxelColorLeftButton": "Select/SettingsPanel/ColorLeftButton",
        "m_voxelColorRightButton": "Select/SettingsPanel/ColorRightButton",
        "m_leftSelectCar": "Select/CarSelect/CarLeftButton", "m_rightSelectCar": "Select/CarSelect/CarRightButton",
        "m_optionBtn": "Overlay/OptionButton",
        "m_fillHollowMark": "Select/SettingsPanel/FillToggle/OffMark",
        "m_fillFilledMark": "Select/SettingsPanel/FillToggle/OnMark",
    }
    with_refs(root, {"type": "MainUI", "transitionType": "ALPHA", "transitionDuration": 0.25,
                     "transitionStartValue": 0, "transitionEndValue": 1, "useDimClick": False}, refs)
    return root


# ------------------------------------------------------------------ the showroom
SPACING = 10.0          # between the models, along x
STAGE_R = 4.6           # turntable radius: the bus (8.3 long) fits
RING = 0.16             # the accent rim of each turntable
STAGE_H = 0.15          # turntables stand this high; the models stand on them
FLOOR_COLOURS = [(30, 40, 66), (72, 88, 126), (255, 201, 60), (18, 25, 42)]  # floor, top, rim, side
SEGMENTS = 64


def _uv(i):
    return ((i + 0.5) / len(FLOOR_COLOURS), 0.5)


def floor_obj(count=10):
    """One wide floor with a turntable under each model. Triangles wind
    clockwise seen from their front."""
    vs, vts, fs = [], [], []

    def v(p):
        vs.append("v %.4f %.4f %.4f" % p)
        return len(vs)

    for i in range(len(FLOOR_COLOURS)):
        vts.append("vt %.4f %.4f" % _uv(i))
    normals = ["vn 0 1 0"]

    def tri(a, b, c, colour, n=1):
        fs.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, colour + 1, n, b, colour + 1, n, c, colour + 1, n))

    y0 = -STAGE_H
    x0, x1, z0, z1 = -80.0, (count - 1) * SPACING + 80.0, -60.0, 90.0
    q = [v((x0, y0, z0)), v((x0, y0, z1)), v((x1, y0, z1)), v((x1, y0, z0))]
    tri(q[0], q[1], q[2], 0)
    tri(q[0], q[2], q[3], 0)
    for k in range(count):
        cx = k * SPACING
        ring = lambda r, y, a: (cx + r * math.cos(a), y, r * math.sin(a))
        centre = v((cx, 0.0, 0.0))
        for s in range(SEGMENTS):
            a, b = 2 * math.pi * s / SEGMENTS, 2 * math.pi * (s + 1) / SEGMENTS
            inner_a, inner_b = v(ring(STAGE_R - RING, 0.0, a)), v(ring(STAGE_R - RING, 0.0, b))
            tri(centre, inner_b, inner_a, 1)
            outer_a, outer_b = v(ring(STAGE_R, 0.0, a)), v(ring(STAGE_R, 0.0, b))
            tri(inner_a, inner_b, outer_b, 2)
            tri(inner_a, outer_b, outer_a, 2)
            n = len(normals) + 1
            mid = (a + b) / 2
            normals.append("vn %.4f 0 %.4f" % (math.cos(mid), math.sin(mid)))
            low_a, low_b = v(ring(STAGE_R, y0, a)), v(ring(STAGE_R, y0, b))
            tri(low_a, outer_a, outer_b, 3, n)
            tri(low_a, outer_b, low_b, 3, n)
    head = ["# Generated by tools/gen_content.py; edit the generator, not this file.", "o ShowroomFloor"]
    return ("\n".join(head + vs + vts + normals + fs) + "\n").encode()


def main_view_model():
    camera = {"name": "MenuCamera", "position": [5.3, 2.1, -3.7], "rotation": [18, -47, 0],
              "components": [{"type": "Camera", "m_clearFlags": "SolidColor", "m_backgroundColor": INK,
                              "m_fieldOfView": 38, "m_nearClipPlane": 0.3, "m_farClipPlane": 160, "m_depth": 1}]}
    return {"name": "MainViewModel",
            "components": [{"type": "MainViewModel", "m_carContent": {"ref": "CarContent"},
                            "m_light": {"ref": "Light"}, "m_cameraPivot": {"ref": "CameraPivot"},
                            "m_camera": {"ref": "CameraPivot/MenuCamera"}}],
            "children": [
                {"name": "CarContent"},
                {"name": "Floor", "components": [
                    {"type": "MeshFilter", "m_mesh": "Showroom/Floor"},
                    {"type": "MeshRenderer", "m_materials": ["Showroom/Floor"], "m_castShadows": False}]},
                {"name": "Light", "rotation": [52, -35, 0],
                 "components": [{"type": "Light", "m_type": "Directional", "m_intensity": 1.1,
                                 "m_shadows": "Hard", "m_shadowStrength": 0.75}]},
                {"name": "CameraPivot", "children": [camera]},
            ]}


# ------------------------------------------------------------------ output
OWNED = ["UI/Sprites", "Prefabs/View/UI/MainUI", "Prefabs/ViewModel/MainViewModel.prefab", "Showroom"]


def generate():
    out = {}
    for name, shape in SPRITES.items():
        out["UI/Sprites/%s.png" % name] = png.encode(_raster(shape))
    out["Prefabs/View/UI/MainUI/MainUI.prefab"] = _dump(root_refs(main_ui()))
    out["Prefabs/ViewModel/MainViewModel.prefab"] = _dump(main_view_model())
    out["Showroom/Floor.obj"] = floor_obj()
    out["Showroom/FloorPalette.png"] = png.encode([[c + (255,) for c in FLOOR_COLOURS]])
    out["Showroom/Floor.mat"] = _dump({"shader": "lit", "color": [1.0, 1.0, 1.0, 1.0],
                                       "mainTexture": "Showroom/FloorPalette"})
    return out

"""The game HUD and the options popup, made from the shared look of ui.py.

Resource paths written here:
  UI/Sprites/<name>                         the sprites these screens add (home, close, ...)
  Prefabs/View/UI/GameUI/GameUI             the HUD over a game, with its observer-button template
  Prefabs/View/UI/CommonUI/OptionUI         the options popup (over the dim)

The HUD keeps the middle of the screen for play: the way back and the
options sit at the top left (the banner takes the top middle), the observer
buttons down the left edge, the put-back buttons down the right edge, the missile and
colour steppers along the bottom, the zoom at the bottom right. Its panels
take no touches; only its controls do, so a finger anywhere else fires.
"""
from . import png, ui
from .ui import (ACCENT, BUTTON, FONT_LABEL, FONT_NAME, FONT_VALUE, INK, INSET, LOCK_VEIL, MARGIN, MUTED, PANEL,
                 PANEL_SOLID, RADIUS_BUTTON, RADIUS_PANEL, TEXT, TOUCH, button, fill, icon, image, inset, label, node,
                 panel, rect, round_button, text, toggle, with_refs)

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import gen_ui_icons as icons  # noqa: E402

SPRITES = {
    "Home": icons.home(), "Close": icons.close(), "ResetMark": icons.reset_mark(), "Unpaint": icons.unpaint(),
    "Detonate": icons.detonate(), "Cubes": icons.cubes(), "Magnifier": icons.magnifier(), "Sound": icons.sound(),
    "Music": icons.music(), "Globe": icons.globe(), "Shadow": icons.shadow(),
}

BIG = TOUCH + 16          # the corner buttons, as on the menu
FONT_CAPTION = 24         # captions under icons
GAP = 16


# ------------------------------------------------------------------ the HUD
OBSERVER = (156, 188)     # an observer button: a round face over a two-line title


def observer_button():
    """The template the HUD spawns its observer buttons from (inactive)."""
    w, h = OBSERVER
    face = node("Face", rect((TOUCH, TOUCH), (0, h / 2 - TOUCH / 2)), [image(BUTTON, radius=TOUCH / 2)], [
        node("ResetMark", rect((TOUCH - 12, TOUCH - 12)), [image(ACCENT, "ResetMark", raycast=False)]),
        node("Icon", rect((52, 52)), [image(TEXT, "Unpaint", raycast=False)]),
    ])
    # The title on a backing of its own: it reads over sky and ground alike.
    backing = node("TitleBacking", rect((w, h - TOUCH - 8), (0, -(TOUCH + 8) / 2)),
                   [image(PANEL, radius=16, raycast=False)])
    title = node("Title", rect((w - 8, h - TOUCH - 16), (0, -(TOUCH + 8) / 2 - 2)), [
        dict(text("Camera", FONT_CAPTION - 2, TEXT, "UpperCenter"), m_horizontalOverflow="Wrap",
             m_verticalOverflow="Overflow"),
        {"type": "LocalizedText", "m_translationName": "Camera"}])
    n = node("ObserverButton", rect(OBSERVER), [
        {"type": "CanvasGroup"}, {"type": "Button"},
        {"type": "LayoutElement", "m_preferredWidth": w, "m_preferredHeight": h},
        {"type": "GameUIButton", "m_atlas": "UI/Icons", "m_btn": {"ref": ""}, "m_icon": {"ref": "Face/Icon"},
         "m_resetImg": {"ref": "Face/ResetMark"}, "m_title": {"ref": "Title"}, "m_cvGroup": {"ref": ""}}],
        [face, backing, title], active=False)
    # The whole button takes the press, face and title alike.
    n["components"].insert(0, image("#00000000"))
    return n


def put_back_button(name, sprite_name, caption, y):
    """A button down the right edge: icon over a caption; shown while there is something to put back."""
    w, h = 184, 132
    return button(name, rect((w, h), (-MARGIN, y), (1, 0.5), (1, 0.5)), BUTTON, RADIUS_BUTTON, [
        icon("Icon", sprite_name, 56, TEXT, (0, 22)),
        label("Text", rect((w - 12, 40), (0, -38)), caption, FONT_CAPTION)])


MISSILE_W = 560
SWATCH_W = 180
ROW_H = TOUCH + 16


def steppers():
    """The missile and colour steppers, side by side along the bottom."""
    missile_w = 2 * ROW_H + 2 * GAP + MISSILE_W
    colour_w = 2 * ROW_H + 2 * GAP + SWATCH_W
    total = missile_w + 40 + colour_w
    mx = -total / 2 + missile_w / 2
    cx = total / 2 - colour_w / 2

    def arrow(name, x, left):
        return ui.arrow_button(name, rect((ROW_H, ROW_H), (x, 0)), left, ROW_H)

    missile = [
        arrow("MissileLeftButton", mx - (MISSILE_W + ROW_H) / 2 - GAP, True),
        panel("MissileNamePanel", rect((MISSILE_W, ROW_H), (mx, 0)), PANEL, RADIUS_PANEL, [
            label("MissileNameText", fill(), "Acid", FONT_NAME)], raycast=False),
        arrow("MissileRightButton", mx + (MISSILE_W + ROW_H) / 2 + GAP, False),
    ]
    colour = [
        arrow("ColorLeftButton", cx - (SWATCH_W + ROW_H) / 2 - GAP, True),
        panel("ColorWell", rect((SWATCH_W, ROW_H), (cx, 0)), PANEL, RADIUS_PANEL, [
            node("ColorSwatch", inset(18, 18, 18, 18), [image("#0000FF", radius=18, raycast=False)]),
            node("ColorLockMark", inset(18, 18, 18, 18), [image(LOCK_VEIL, radius=18, raycast=False)],
                 [icon("Icon", "Lock", 56, TEXT)], active=False),
        ], raycast=False),
        arrow("ColorRightButton", cx + (SWATCH_W + ROW_H) / 2 + GAP, False),
    ]
    return node("SelectPanel", rect((total, ROW_H), (0, 40), (0.5, 0), (0.5, 0)), children=missile + colour)


def zoom_viewer():
    """The zoom: a bar along the bottom edge as wide as the share of the
    farthest zoom, and the percentage at the bottom right. It takes no
    touches, shown or not."""
    bar = node("ZoomBar", rect((0, 0), (0, 0), (0, 0), (0, 0.5), (0, 1)), [image(ACCENT, raycast=False)])
    strip = node("ZoomStrip", rect((0, 14), (0, 0), (0, 0), (0.5, 0), (1, 0)), [image(INSET + "99", raycast=False)],
                 [bar])
    readout = panel("ZoomPanel", rect((240, ROW_H), (-MARGIN, 40), (1, 0)), PANEL, RADIUS_PANEL, [
        icon("Icon", "Magnifier", 52, MUTED, (-70, 0)),
        node("ZoomText", rect((140, ROW_H), (36, 0)), [text("00%", FONT_VALUE - 8)])], raycast=False)
    return node("ZoomViewer", fill(), [{"type": "CanvasGroup", "m_alpha": 0, "m_blocksRaycasts": False}],
                [strip, readout])


def game_ui():
    corner = lambda name, x, sprite_name: round_button(name, rect((BIG, BIG), (x, -32), (0, 1), (0, 1)),
                                                       sprite_name, BIG)
    top = [corner("BackButton", MARGIN, "Home"), corner("OptionButton", MARGIN + BIG + GAP, "Settings")]
    # Down the left edge under the corner buttons, clear of the banner and the steppers.
    row = node("ObserverRow", rect((OBSERVER[0], 4 * OBSERVER[1] + 3 * 8), (MARGIN, -32 - BIG - 24), (0, 1),
                                   (0, 1)),
               [{"type": "VerticalLayoutGroup", "m_spacing": 8, "m_childAlignment": "UpperLeft"}])
    put_back = [put_back_button("UnpaintButton", "Unpaint", "HudUnpaint", 156),
                put_back_button("ClearLooseButton", "Cubes", "HudClearLoose", 0),
                put_back_button("DetonateButton", "Detonate", "HudDetonate", -156)]
    for b in put_back:
        b["active"] = False
    count = node("VoxelActiveCountText", rect((300, 40), (0, -200), (0.5, 1)), [text("0", FONT_LABEL, MUTED)],
                 active=False)
    root = node("GameUI", fill(), [{"type": "CanvasGroup"}],
                top + [row] + put_back + [steppers(), zoom_viewer(), count, observer_button()])
    refs = {
        "m_mainMoveSceneBtn": "BackButton", "m_optionBtn": "OptionButton",
        "m_voxelActiveCountText": "VoxelActiveCountText", "m_tempButton": "ObserverButton",
        "m_rectHorizontalGameUI": "ObserverRow",
        "m_colorResetBtn": "UnpaintButton", "m_activeVoxelResetBtn": "ClearLooseButton",
        "m_mineExplosionBtn": "DetonateButton",
        "m_zoomCanvasGroup": "ZoomViewer", "m_zoomImg": "ZoomViewer/ZoomStrip/ZoomBar",
        "m_zoomText": "ZoomViewer/ZoomPanel/ZoomText",
        "m_lltMissilename": "SelectPanel/MissileNamePanel/MissileNameText",
        "m_missileSelectRight": "SelectPanel/MissileRightButton", "m_missileSelectLeft": "SelectPanel/MissileLeftButton",
        "m_colorImg": "SelectPanel/ColorWell/ColorSwatch",
        "m_colorLeftBtn": "SelectPanel/ColorLeftButton", "m_colorRightBtn": "SelectPanel/ColorRightButton",
        "m_colorLockGO": "SelectPanel/ColorWell/ColorLockMark",
    }
    with_refs(root, {"type": "GameUI", "transitionType": "ALPHA", "transitionDuration": 0.25,
                     "transitionStartValue": 0, "transitionEndValue": 1, "useDimClick": False}, refs)
    return root


# ------------------------------------------------------------------ the options popup
RIM = "#3C5488"               # a popup's edge, so it stands off the dimmed screen behind


def popup_rim():
    return node("Rim", fill(), [image(RIM, "RoundRing", radius=RADIUS_PANEL, raycast=False)])


POPUP_W, POPUP_H = 1280, 840
HEADER_H = 150
TAB = (320, TOUCH)
CAPTION_W = 500
ROW_X = -POPUP_W / 2 + 64     # where the captions start


def caption(name, key, y, sprite_name=None):
    """A row's caption at the left, with its icon when it has one."""
    parts = []
    if sprite_name:
        parts.append(icon(name + "Icon", sprite_name, 52, MUTED, (ROW_X + 26, y)))
    x = ROW_X + (72 if sprite_name else 0)
    parts.append(label(name, rect((CAPTION_W, 64), (x + CAPTION_W / 2, y)), key, FONT_LABEL + 4, TEXT, "MiddleLeft"))
    return parts


CONTROL_X = 230               # the controls' centre


def toggle_row(prefix, key, y, sprite_name):
    w = 400
    return caption(prefix + "Caption", key, y, sprite_name) + [
        toggle(prefix + "Toggle", rect((w, TOUCH), (CONTROL_X + 60, y)), "OptionOff", "OptionOn", w)]


def language_row(y):
    value = label("LanguageText", fill(), "LanguageName", FONT_LABEL + 4)
    return caption("LanguageCaption", "Language", y, "Globe") + [
        dict(n, transform=_shift(n["transform"], CONTROL_X + 60)) for n in ui.stepper("Language", y, value, 400)]


def _shift(transform, dx):
    t = dict(transform)
    t["m_anchoredPosition"] = [t["m_anchoredPosition"][0] + dx, t["m_anchoredPosition"][1]]
    return t


SLIDER_W = 480


def slider(name, x, y, lo, hi, value, whole=False):
    """A CustomSlider: a track with its fill and a round handle, as tall as a touch target."""
    track = node("Track", inset(0, 38, 0, 38), [image(INSET, radius=10, raycast=False)], [
        node("Fill", rect((0, 0), (0, 0), (0, 0), (0, 0.5), (0.5, 1)), [image(ACCENT, radius=10, raycast=False)])])
    handle = node("Handle", rect((56, 56), (0, 0), (0.5, 0.5)), [image(TEXT, radius=28, raycast=False)])
    return node(name, rect((SLIDER_W, TOUCH), (x, y)), [
        image("#00000000"),
        {"type": "CustomSlider", "m_minValue": lo, "m_maxValue": hi, "m_value": value, "m_wholeNumbers": whole,
         "m_fillRect": {"ref": "Track/Fill"}, "m_handleRect": {"ref": "Handle"}}], [track, handle])


# (caption, slider name, range and middle as shipped, whole numbers)
SLIDERS = [
    ("BulletStartPosition", "BulletStartPositionSlider", 0.1, 5.0, False),
    ("BulletLoopInterval", "BulletLoopIntervalSlider", 0.01, 0.25, False),
    ("BulletSpeed", "BulletSpeedSlider", 1000, 3000, True),
    ("CameraSpeed", "CameraSpeedSlider", 0.05, 0.2, False),
    ("CameraZoom", "CameraZoomSlider", 10, 100, True),
    ("BlockWeight", "BlockWeightSlider", 1, 10, False),
]


def option_ui():
    w, h = POPUP_W, POPUP_H
    top = h / 2 - HEADER_H / 2

    def tab(name, key, x):
        return node(name, rect(TAB, (x, top)), [image(TEXT, radius=RADIUS_BUTTON), {"type": "Button"}], [
            node("Text", fill(), [text(key, FONT_LABEL + 4, INK), {"type": "LocalizedText", "m_translationName": key}])])
    tabs = [tab("NormalTabButton", "OptionGeneral", -w / 2 + 64 + TAB[0] / 2),
            tab("DetailTabButton", "OptionDetail", -w / 2 + 64 + TAB[0] * 1.5 + GAP)]
    close = round_button("CloseButton", rect((TOUCH, TOUCH), (w / 2 - 48 - TOUCH / 2, top)), "Close")
    rule = node("Rule", rect((w - 96, 4), (0, h / 2 - HEADER_H)), [image(INSET, raycast=False)])

    body_top = h / 2 - HEADER_H - 24
    step = 124
    ys = [body_top - step / 2 - i * step for i in range(5)]
    normal = node("NormalPage", fill(), children=(
        toggle_row("Sound", "Volume", ys[0], "Sound") + toggle_row("Music", "BGM", ys[1], "Music") +
        toggle_row("Shadow", "Shadows", ys[2], "Shadow") + language_row(ys[3]) +
        toggle_row("SoftCollision", "SoftCollision", ys[4], "Cubes")))

    step = 108
    detail_rows = []
    for i, (key, name, lo, hi, whole) in enumerate(SLIDERS):
        y = body_top - step / 2 - i * step
        detail_rows += caption(key + "Caption", key, y)
        # The value beside the slider: the screen finds it as the slider's neighbour "ValueText".
        detail_rows.append(node(key + "Row", rect((SLIDER_W + 200, TOUCH), (CONTROL_X + 100, y)), children=[
            slider(name, -100, 0, lo, hi, lo + (hi - lo) * 0.5, whole),
            node("ValueText", rect((110, TOUCH), (205, 0)),
                 [text("0", FONT_LABEL + 4, TEXT, "MiddleRight")])]))
    detail = node("DetailPage", fill(), children=detail_rows, active=False)

    root = panel("OptionUI", rect((w, h)), PANEL_SOLID, RADIUS_PANEL,
                 children=[popup_rim()] + tabs + [close, rule, normal, detail])
    sliders = {"m_gameBulletStartPositionSlider": "BulletStartPosition", "m_gameBulletLoopIntervalSlider": "BulletLoopInterval",
               "m_gameBulletSpeedSlider": "BulletSpeed", "m_cameraMoveSlider": "CameraSpeed",
               "m_cameraZoomSlider": "CameraZoom", "m_blockWeightSlider": "BlockWeight"}
    names = {key: name for key, name, *_ in SLIDERS}
    refs = {"m_normalOptionBtn": "NormalTabButton", "m_detailOptionBtn": "DetailTabButton",
            "m_volumeToggle": "NormalPage/SoundToggle", "m_bgm": "NormalPage/MusicToggle",
            "m_shadow": "NormalPage/ShadowToggle", "m_softCollision": "NormalPage/SoftCollisionToggle",
            "m_languageLeftBtn": "NormalPage/LanguageLeftButton", "m_languageRightBtn": "NormalPage/LanguageRightButton",
            "m_language": "NormalPage/LanguageWell/LanguageText", "m_closeBtn": "CloseButton"}
    for field, key in sliders.items():
        refs[field] = "DetailPage/%sRow/%s" % (key, names[key])
    component = {"type": "OptionUI", "transitionType": "SCALE", "transitionDuration": 0.25,
                 "transitionStartVector": [0, 0, 0], "transitionEndVector": [1, 1, 1], "transitionEase": "OutQuad",
                 "useDimClick": True,
                 "m_taps": [{"tapImg": {"ref": t}, "tapText": {"ref": t + "/Text"}, "TapGO": {"ref": page}}
                            for t, page in (("NormalTabButton", "NormalPage"), ("DetailTabButton", "DetailPage"))]}
    with_refs(root, component, refs)
    return root


# ------------------------------------------------------------------ output
OWNED = ["Prefabs/View/UI/GameUI", "Prefabs/View/UI/CommonUI/OptionUI.prefab"]


def generate():
    out = {}
    for name, shape in SPRITES.items():
        out["UI/Sprites/%s.png" % name] = png.encode(ui._raster(shape))
    out["Prefabs/View/UI/GameUI/GameUI.prefab"] = ui._dump(ui.root_refs(game_ui()))
    out["Prefabs/View/UI/CommonUI/OptionUI.prefab"] = ui._dump(ui.root_refs(option_ui()))
    return out

"""The game scene's view-model template: the five controllers, the camera
rig, the two screen gestures and the scene light.

Metres of the playing scale. The voxel model stands at the world origin,
front at +z, its lowest point about 0.4 of its height below the origin (the
map is placed at the ground under it). The rig's pivot sits near the middle
of every vehicle's height; the camera hangs on the pivot's local -z and
looks along +z at it, so the pivot's yaw picks the side the model is seen
from and its pitch how high the camera is.
"""
import json

PATH = "Prefabs/ViewModel/GameViewModel.prefab"
OWNED = [PATH]

# A view of the front and the side, slightly from above.
PIVOT_HEIGHT = 0.45
START_PITCH, START_YAW = 18.0, 125.0
# Pitch bounds: never under the ground, never straight down.
PITCH_MIN, PITCH_MAX = 4.0, 80.0
# Start distance: the bus (11.6 m long) fills most of the width from the start
# view; the hatchback is still well in view. The nearest stays outside the
# bus's reach from the pivot (half its diagonal is about 6.2 m); the farthest
# keeps the camera over the smallest map (the 40 m roof) at the lowest pitch.
START_DISTANCE = 11.5
NEAREST, FARTHEST = 7.0, 22.0

# A finger moves a little during a tap; a movement below this many pixels
# (about 2 mm on a phone screen) is still a tap or a hold.
ONE_FINGER_THRESHOLD = 32.0
PINCH_THRESHOLD = 32.0

SKY = "#9CCCF0"
SUN_YAW = START_YAW + 30.0
FIELD_OF_VIEW = 55.0


def _vec(*v):
    return [float(x) for x in v]


def template():
    gesture = lambda minimum, maximum, threshold: {
        "type": "ScreenTransformGesture", "m_minPointers": minimum, "m_maxPointers": maximum,
        "m_screenTransformThreshold": threshold}
    camera = {"type": "CameraController",
              "m_oneTouchG": {"ref": "Gestures/OneFinger"}, "m_multiTouchG": {"ref": "Gestures/Fingers"},
              "m_pivot": {"ref": "Pivot"}, "m_cam": {"ref": "Pivot/Main Camera"},
              "m_camera": {"ref": "Pivot/Main Camera"},
              "m_pivotLimit": {"Min": _vec(PITCH_MIN, 0, 0), "Max": _vec(PITCH_MAX, 0, 0),
                               "InitVec3": _vec(START_PITCH, START_YAW, 0)},
              "m_cameraLimit": {"Min": _vec(0, 0, -FARTHEST), "Max": _vec(0, 0, -NEAREST),
                                "InitVec3": _vec(0, 0, -START_DISTANCE)}}
    root = {
        "name": "GameViewModel",
        "components": [{"type": "GameViewModel",
                        "m_cameraCntr": {"ref": "CameraController"}, "m_shooterCntr": {"ref": "ShooterController"},
                        "m_playerCntr": {"ref": "PlayerController"}, "m_blockCntr": {"ref": "BlockController"},
                        "m_touchCntr": {"ref": "TouchController"}, "m_light": {"ref": "Directional Light"}}],
        "children": [
            {"name": "TouchController",
             "components": [{"type": "TouchController", "m_screenGestureOne": {"ref": "Gestures/OneFinger"},
                             "m_screenGestureMulti": {"ref": "Gestures/Fingers"}}]},
            {"name": "CameraController", "components": [camera]},
            {"name": "ShooterController", "components": [{"type": "ShooterController"}]},
            {"name": "BlockController", "components": [{"type": "BlockController", "m_killDepth": 25.0}]},
            {"name": "PlayerController", "components": [{"type": "PlayerController"}]},
            {"name": "Gestures", "children": [
                {"name": "OneFinger", "components": [gesture(1, 1, ONE_FINGER_THRESHOLD)]},
                {"name": "Fingers", "components": [gesture(2, 10, PINCH_THRESHOLD)]}]},
            {"name": "Pivot", "position": _vec(0, PIVOT_HEIGHT, 0), "rotation": _vec(START_PITCH, START_YAW, 0),
             "children": [
                 {"name": "Main Camera", "tag": "MainCamera", "position": _vec(0, 0, -START_DISTANCE),
                  "components": [{"type": "Camera", "m_clearFlags": "SolidColor", "m_backgroundColor": SKY,
                                  "m_fieldOfView": FIELD_OF_VIEW, "m_nearClipPlane": 0.1,
                                  "m_farClipPlane": 400}]}]},
            # The sun over the camera's shoulder at the start view, so the
            # faces the player sees first are lit and the shadow falls
            # short, beside and behind the model.
            {"name": "Directional Light", "rotation": _vec(50, SUN_YAW, 0),
             "components": [{"type": "Light", "m_type": "Directional", "m_intensity": 1.05,
                             "m_shadows": "Hard"}]},
        ]}
    return root


def generate():
    return {PATH: (json.dumps(template(), indent=2) + "\n").encode()}

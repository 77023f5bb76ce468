#pragma once
// AnimationClip: keyframed values of UI objects over time, for transitions.
// A data asset, loaded from "<path>.asset" (JSON):
//   {"length": 0.3, "wrapMode": "Once",
//    "tracks": [{"path": "", "property": "alpha", "keys": [[0, 0], [0.3, 1]]},
//               {"path": "Panel", "property": "scale", "keys": [[0, 0.8], [0.3, 1]]}]}
// A track's path is relative to the animated object ("" = itself); keys are
// [time, value] in time order, values between keys are linear, before the
// first and after the last they hold.
//
// Properties: "alpha" (the target's CanvasGroup, or else its graphic's
// colour alpha), "scale" (x, y and z alike), "scale.x", "scale.y", "scale.z",
// "position.x", "position.y" (the anchored position of a UI object, the local
// position otherwise), "position.z" (local position).
#include "engine/core/Asset.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace Engine {

class GameObject;

enum class WrapMode : int32_t { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

struct AnimationTrack {
    std::string path;
    std::string property;
    std::vector<Vector2> keys;  // (time, value)

    float Evaluate(float time) const;
    template <class V> void Reflect(V& v) {
        v("path", path);
        v("property", property);
        v("keys", keys);
    }
};

class AnimationClip : public Asset {
public:
    float length = 0;  // seconds; 0 = the last key's time
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;

    float Length() const;
    // Puts every track's value at `time` (seconds into the clip, already
    // wrapped) onto the objects under root. Tracks whose object or property
    // is missing are skipped.
    void SampleInto(GameObject* root, float time) const;
    // Whether the property name is one the clip can animate.
    static bool KnownProperty(const std::string& name);

    template <class V> void Reflect(V& v) {
        v("length", length);
        v("wrapMode", wrapMode);
        v("tracks", tracks);
    }
};

// Time within a clip of that length after `t` seconds of playing, by wrap mode.
float WrapTime(float t, float length, WrapMode mode);

} // namespace Engine

VW_ENUM_NAMES(Engine::WrapMode, {Engine::WrapMode::Once, "Once"}, {Engine::WrapMode::Loop, "Loop"},
              {Engine::WrapMode::PingPong, "PingPong"}, {Engine::WrapMode::ClampForever, "ClampForever"});

#pragma once
// Shakes and the spiral: tweens of a transform's local position or local
// rotation that follow a path of their own instead of running from a start
// to an end value.
//
// Shake: the value jumps between random offsets from where it started,
// `vibrato` times per second; each new direction swings back across the
// start, turned off the straight reverse by up to `randomness` degrees.
// Offsets reach `strength` (per axis; degrees for rotation); with fadeOut
// they shrink linearly to nothing. Every shake ends exactly where it
// started. Random choices come from the tween pass's generator
// (Tweens::SetRandomSeed), so a seeded run repeats.
//
// Spiral: the local position circles `axis` at `frequency` turns per
// second while moving away from the start at `speed` units per second
// (Expand), or away for the first half and back for the second
// (ExpandThenShrink), and drifts along the axis at `depth` units per second.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace Engine {

enum class SpiralMode : int32_t { Expand = 0, ExpandThenShrink = 1 };

class ShakeTween : public Tween {
public:
    enum class Channel { LocalPosition, LocalRotation };
    ShakeTween(Transform* target, Channel channel, float duration, Vector3 strength, int vibrato, float randomness,
               bool fadeOut);

protected:
    void Startup() override;
    void ApplyAt(int loop, float progress) override;
    void Prefetch(int stage) const override;

private:
    Ref<Transform> m_transform;
    Channel m_channel;
    Vector3 m_strength;
    int m_vibrato;
    float m_randomness;
    bool m_fadeOut;
    Vector3 m_startPosition{0};
    Quaternion m_startRotation{1, 0, 0, 0};
    // The path: `m_count` offsets, the first and last zero, worked out as
    // the shake reaches them (a blast starts hundreds of shakes in one
    // frame) from the turns drawn at the start.
    struct Turn {
        float roll, swing;
    };
    void PathUpTo(size_t index);
    size_t m_count = 0;
    std::vector<Turn> m_turns;
    std::vector<Vector3> m_points;  // the first ones of the path
    Vector3 m_direction{0};          // towards the next point
};

class SpiralTween : public Tween {
public:
    SpiralTween(Transform* target, float duration, Vector3 axis, SpiralMode mode, float speed, float frequency,
                float depth);

protected:
    void Startup() override;
    void ApplyAt(int loop, float progress) override;

private:
    Ref<Transform> m_transform;
    Vector3 m_axis;
    SpiralMode m_mode;
    float m_speed, m_frequency, m_depth;
    Vector3 m_start{0}, m_u{1, 0, 0}, m_v{0, 1, 0};
};

} // namespace Engine

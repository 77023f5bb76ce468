/*
 * Moves a transform along a computed path, always as an offset from the pose read in Startup, so
 * rounding does not build up from frame to frame. A shake draws its random turns in Startup, and
 * ApplyAt has PathUpTo build the points it needs before blending between two of them. The spiral
 * keeps no path: it computes each position from the elapsed time and two axes at right angles to
 * its own.
 */
#include "engine/tween/Shake.h"

#include "engine/tween/detail/TweenPass.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Engine {
namespace {

// Expects a unit vector. The cross product with the x axis shrinks to nothing as d nears that
// axis, so from 0.9 on the y axis is used: (1, 0, 0) gives (0, 0, 1).
Vector3 AnyPerpendicular(const Vector3& d) {
    Vector3 p = std::fabs(d.x) < 0.9f ? glm::cross(d, Vector3(1, 0, 0)) : glm::cross(d, Vector3(0, 1, 0));
    return glm::normalize(p);
}

Vector3 RoundVector(const Vector3& v) { return glm::round(v); }

} // namespace

ShakeTween::ShakeTween(Transform* target, Channel channel, float duration, Vector3 strength, int vibrato,
                       float randomness, bool fadeOut)
    : Tween(duration), m_transform(target), m_channel(channel), m_strength(strength),
      m_vibrato(std::max(1, vibrato)), m_randomness(std::clamp(randomness, 0.0f, 180.0f)), m_fadeOut(fadeOut) {
    m_ease = Ease::Linear;
    SetTarget(target);
}

void ShakeTween::Startup() {
    Transform* t = m_transform.Get();
    // m_count then stays 0, which makes ApplyAt return early as well.
    if (!t) return;
    m_startPosition = t->LocalPosition();
    m_startRotation = t->LocalRotation();

    std::mt19937& rng = TweenPass::Current().Random();
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> swing(-m_randomness, m_randomness);
    // A vibrato of 10 over 0.5 s gives 5 segments. At least two are needed for one offset point
    // between the zero ends.
    int segments = std::max(2, static_cast<int>(std::lround(m_vibrato * Duration())));

    Vector3 dir;
    // Draws again until the vector lies within the unit ball, so the corners of the cube are not
    // favoured; very short vectors are dropped because normalising them is imprecise.
    do {
        dir = Vector3(unit(rng), unit(rng), unit(rng));
    } while (glm::length(dir) < 0.1f || glm::length(dir) > 1.0f);
    m_direction = glm::normalize(dir);

    // Every random choice of the path is drawn now, in the order the path
    // uses them, so that the shared generator moves on as it always has.
    m_turns.clear();
    m_turns.reserve(static_cast<size_t>(segments - 1));
    for (int k = 1; k < segments; ++k) {
        float roll = unit(rng) * Mathf::PI;
        m_turns.push_back({roll, swing(rng)});
    }
    m_count = static_cast<size_t>(segments) + 1;
    m_points.reserve(m_count);
    m_points.assign(1, Vector3(0));
}

// Points are built strictly in order, since each direction comes from the one before. With 5
// segments and fadeOut, points 1 to 4 have amplitudes 0.8, 0.6, 0.4 and 0.2, and point 5 is zero.
void ShakeTween::PathUpTo(size_t index) {
    const int segments = static_cast<int>(m_count) - 1;
    while (m_points.size() <= index && m_points.size() < static_cast<size_t>(segments)) {
        const int k = static_cast<int>(m_points.size());
        float amplitude = m_fadeOut ? 1.0f - static_cast<float>(k) / segments : 1.0f;
        m_points.push_back(m_direction * m_strength * amplitude);
        // Back across the start, turned off the reverse by up to `randomness`.
        const Turn& turn = m_turns[static_cast<size_t>(k - 1)];
        // The roll, in radians, picks the plane of the turn. A swing of 0 then goes straight back,
        // while 180 degrees would keep the old direction.
        Vector3 axis = AnyPerpendicular(m_direction);
        axis = glm::angleAxis(turn.roll, m_direction) * axis;
        m_direction = glm::normalize(AngleAxis(turn.swing, axis) * -m_direction);
    }
    if (index + 1 >= m_count && m_points.size() + 1 == m_count) m_points.push_back(Vector3(0));
}

void ShakeTween::Prefetch(int stage) const {
    Tween::Prefetch(stage);
    if (stage == 1 && !m_points.empty())
        PrefetchObject(m_points.data(), static_cast<int>(std::min<size_t>(4, (m_points.size() * sizeof(Vector3) + 63) / 64)));
}

void ShakeTween::ApplyAt(int, float progress) {
    Transform* t = m_transform.Get();
    if (!t || m_count < 2) return;
    float x = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(m_count - 1);
    // With 6 points, progress 0.5 gives x = 2.5, halfway from point 2 to 3. At progress 1 the
    // limit keeps i at 4 with f = 1, so i + 1 stays in range and the last point is reached.
    size_t i = std::min(static_cast<size_t>(x), m_count - 2);
    PathUpTo(i + 1);
    float f = x - static_cast<float>(i);
    Vector3 offset = m_points[i] + (m_points[i + 1] - m_points[i]) * f;
    if (m_channel == Channel::LocalPosition) {
        Vector3 p = m_startPosition + offset;
        t->SetLocalPosition(m_snapping ? RoundVector(p) : p);
    } else {
        t->SetLocalRotation(m_startRotation * EulerToQuaternion(offset));
    }
}

SpiralTween::SpiralTween(Transform* target, float duration, Vector3 axis, SpiralMode mode, float speed,
                         float frequency, float depth)
    : Tween(duration), m_transform(target), m_mode(mode), m_speed(speed), m_frequency(frequency), m_depth(depth) {
    m_ease = Ease::Linear;
    float len = glm::length(axis);
    // An axis too short to normalise falls back to z.
    m_axis = len > 1e-6f ? axis / len : Vector3(0, 0, 1);
    SetTarget(target);
}

void SpiralTween::Startup() {
    if (Transform* t = m_transform.Get()) m_start = t->LocalPosition();
    m_u = AnyPerpendicular(m_axis);
    m_v = glm::cross(m_axis, m_u);
}

void SpiralTween::ApplyAt(int, float progress) {
    Transform* t = m_transform.Get();
    if (!t) return;
    double elapsed = static_cast<double>(progress) * Duration();
    double half = Duration() * 0.5;
    // Shrinking mirrors the time after the midpoint: at 1.5 s of 2 s, out is 0.5, so a speed of 3
    // gives radius 1.5. The drift along the axis uses elapsed and does not come back.
    double out = m_mode == SpiralMode::Expand || elapsed <= half ? elapsed : Duration() - elapsed;
    double turns = m_frequency * elapsed;
    // Dropping the whole turns keeps the angle below one circle, so a long spiral loses no
    // precision in the float conversions.
    double angle = 2.0 * 3.14159265358979323846 * (turns - std::floor(turns));
    float radius = static_cast<float>(m_speed * out);
    Vector3 p = m_start + (m_u * static_cast<float>(std::cos(angle)) + m_v * static_cast<float>(std::sin(angle))) * radius +
                m_axis * static_cast<float>(m_depth * elapsed);
    t->SetLocalPosition(m_snapping ? RoundVector(p) : p);
}

} // namespace Engine

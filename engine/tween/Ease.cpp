/*
 * Turns a tween's linear progress into eased progress, choosing one formula per curve with no
 * state kept between calls. Progress is first clamped to 0..1, then a switch evaluates the curve,
 * with bounce and elastic shapes built from two helpers that hold only the "out" form. The "in"
 * form is that helper mirrored as 1 - f(1 - t), and "in-out" joins both at half scale.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float kPi = Mathf::PI;
constexpr float kBack = 1.70158f;            // overshoot of the Back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;

// Small whole powers by multiplication: eases run for every tween every frame.
float Pow(float x, int n) {
    // Starts from x, so n must be at least 1; n = 0 would also give x.
    float r = x;
    for (int i = 1; i < n; ++i) r *= x;
    return r;
}

float OutBounce(float t) {
    // Four parabolic hops, each lower than the last.
    const float n = 7.5625f, d = 2.75f;
    // Since n equals d * d, the first hop reaches exactly 1 at t = 1 / d.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    // At t = 1 this leaves 0.04545, whose square times n is 0.015625, so the curve lands on 1.
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    // The formula gives about 1.0005 at t = 1, so the ends are returned exactly.
    if (t <= 0 || t >= 1) return t;
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}

} // namespace

// Back and Elastic results can leave 0..1, so callers must tolerate overshoot.
float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::Default:
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - Pow(-2 * t + 2, 2) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - Pow(1 - t, 3);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - Pow(-2 * t + 2, 3) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - Pow(1 - t, 4);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - Pow(-2 * t + 2, 4) / 2;
    // Without the guard the curve would start at 2^-10, about 0.001, instead of 0.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        if (t <= 0 || t >= 1) return t;
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        float u = t - 1;
        return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
        return t < 0.5f ? (Pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                        : (Pow(2 * t - 2, 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic: return 1 - OutElastic(1 - t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic:
        return t < 0.5f ? (1 - OutElastic(1 - 2 * t)) / 2 : (1 + OutElastic(2 * t - 1)) / 2;
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::Flash: {
        // Envelope (1 - t) times a blink that is full at 0, 1/3, 2/3 and 1.
        float blink = 0.5f + 0.5f * std::cos(2 * kPi * 3 * t);
        // At t = 1/6 the blink is 0 and the result 1; at t = 1/3 it is full and the result falls
        // back to 1/3.
        return 1 - (1 - t) * blink;
    }
    }
    // A value without a case above eases linearly.
    return t;
}

} // namespace Engine

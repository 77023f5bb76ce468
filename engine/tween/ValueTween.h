#pragma once
// ValueTween<V>: tweens any value reached through a getter and a setter.
// V is float, Vector2, Vector3, Vector4, Color or Quaternion. Quaternions
// turn the shortest way; their relative end value is a turn applied after
// the start rotation, and their incremental loops repeat like restart.
//
// A blendable tween does not own the value: each frame it adds only the
// change of its own offset, so several blendable tweens of one value (or
// other code moving it) add up. Blendable tweens are always relative.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

#include <cmath>
#include <functional>
#include <utility>

namespace Engine {

namespace detail {

// Lerp gives b itself at e = 1: a + (b - a) * 1 is off by rounding (a move
// from 1000 to 0.7 would stop at 0.69995), and a tween promises its end value.
template <class V>
struct TweenMath {
    static V Lerp(const V& a, const V& b, float e) { return e == 1.0f ? b : a + (b - a) * e; }
    static V Add(const V& a, const V& b) { return a + b; }
    static V Sub(const V& a, const V& b) { return a - b; }
    static V Times(const V& a, float k) { return a * k; }
    static V Zero() { return V(0.0f); }
    static V Snap(const V& v) {
        if constexpr (std::is_same_v<V, float>) return std::round(v);
        else return glm::round(v);
    }
};

template <>
struct TweenMath<Color> {
    static Color Lerp(const Color& a, const Color& b, float e) {
        if (e == 1.0f) return b;
        return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
    }
    static Color Add(const Color& a, const Color& b) { return a + b; }
    static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Times(const Color& a, float k) { return a * k; }
    static Color Zero() { return {0, 0, 0, 0}; }
    static Color Snap(const Color& c) { return c; }
};

template <>
struct TweenMath<Quaternion> {
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float e) {
        return e == 1.0f ? b : glm::slerp(a, b, e);
    }
    static Quaternion Add(const Quaternion& a, const Quaternion& b) { return a * b; }
    static Quaternion Sub(const Quaternion& a, const Quaternion& b) { return glm::inverse(b) * a; }
    static Quaternion Times(const Quaternion& a, float k) { return glm::slerp(Quaternion(1, 0, 0, 0), a, k); }
    static Quaternion Zero() { return Quaternion(1, 0, 0, 0); }
    static Quaternion Snap(const Quaternion& q) { return q; }
};

// How a ValueTween reads and writes its value: by default a getter and a
// setter of any kind.
template <class V>
struct FunctionAccess {
    std::function<V()> get;
    std::function<void(const V&)> set;
    V Get() const { return get(); }
    void Set(const V& v) const { set(v); }
};

} // namespace detail

template <class V, class Access = detail::FunctionAccess<V>>
class ValueTween : public Tween {
    using M = detail::TweenMath<V>;

public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(const V&)>;

    ValueTween(Getter get, Setter set, V end, float duration, bool blendable = false)
        requires std::is_same_v<Access, detail::FunctionAccess<V>>
        : ValueTween(Access{std::move(get), std::move(set)}, end, duration, blendable) {}
    ValueTween(Access access, V end, float duration, bool blendable = false)
        : Tween(duration), m_endSetting(end), m_blendable(blendable), m_access(std::move(access)) {
        if (blendable) m_relative = true;
    }

    const V& StartValue() const { return m_start; }
    const V& EndValue() const { return m_end; }

protected:
    void Startup() override {
        if (m_blendable) {
            m_start = M::Zero();
            m_end = m_endSetting;
            m_applied = M::Zero();
            return;
        }
        m_start = m_access.Get();
        m_end = m_relative ? M::Add(m_start, m_endSetting) : m_endSetting;
    }

    void ApplyAt(int loop, float progress) override {
        V v = M::Lerp(m_start, m_end, progress);
        if constexpr (!std::is_same_v<V, Quaternion>) {
            if (m_loopType == LoopType::Incremental && loop > 0)
                v = M::Add(v, M::Times(M::Sub(m_end, m_start), static_cast<float>(loop)));
        }
        if (m_blendable) {
            V step = M::Sub(v, m_applied);
            m_applied = v;
            V next = M::Add(m_access.Get(), step);
            m_access.Set(m_snapping ? M::Snap(next) : next);
            return;
        }
        m_access.Set(m_snapping ? M::Snap(v) : v);
    }

private:
    // What every frame reads first, then the access (a transform tween's
    // lies in the same object, not behind a pointer).
    V m_endSetting;
    V m_start{};
    V m_end{};
    V m_applied{};
    bool m_blendable;
    Access m_access;
};

} // namespace Engine

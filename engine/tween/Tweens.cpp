#include "engine/tween/Tweens.h"

#include "engine/tween/detail/TweenPass.h"

namespace Engine::Tweens {
namespace {

// Transform accessors for ValueTween: a destroyed transform reads as zero
// and ignores writes (the pass also kills tweens tied to it).
template <class V, class Get, class Set>
std::shared_ptr<Tween> TransformTween(Transform* t, V end, float duration, Get get, Set set, bool blendable = false) {
    Ref<Transform> ref(t);
    auto tween = std::make_shared<ValueTween<V>>(
        [ref, get]() -> V {
            Transform* x = ref.Get();
            return x ? get(*x) : detail::TweenMath<V>::Zero();
        },
        [ref, set](const V& v) {
            if (Transform* x = ref.Get()) set(*x, v);
        },
        end, duration, blendable);
    tween->SetTarget(t);
    Launch(tween);
    return tween;
}

Vector3 GetPosition(const Transform& t) { return t.Position(); }
void SetPosition(Transform& t, const Vector3& v) { t.SetPosition(v); }
Vector3 GetLocalPosition(const Transform& t) { return t.LocalPosition(); }
void SetLocalPosition(Transform& t, const Vector3& v) { t.SetLocalPosition(v); }

} // namespace

void Launch(const std::shared_ptr<Tween>& t) { TweenPass::Current().Add(t); }

std::shared_ptr<Sequence> NewSequence() {
    auto s = std::make_shared<Sequence>();
    Launch(s);
    return s;
}

std::shared_ptr<Tween> Move(Transform* t, Vector3 end, float duration, bool snapping) {
    auto tw = TransformTween(t, end, duration, GetPosition, SetPosition);
    tw->SetSnapping(snapping);
    return tw;
}

std::shared_ptr<Tween> LocalMove(Transform* t, Vector3 end, float duration, bool snapping) {
    auto tw = TransformTween(t, end, duration, GetLocalPosition, SetLocalPosition);
    tw->SetSnapping(snapping);
    return tw;
}

std::shared_ptr<Tween> BlendableMoveBy(Transform* t, Vector3 by, float duration) {
    return TransformTween(t, by, duration, GetPosition, SetPosition, true);
}

std::shared_ptr<Tween> BlendableLocalMoveBy(Transform* t, Vector3 by, float duration) {
    return TransformTween(t, by, duration, GetLocalPosition, SetLocalPosition, true);
}

std::shared_ptr<Tween> Scale(Transform* t, float end, float duration) { return Scale(t, Vector3(end), duration); }

std::shared_ptr<Tween> Scale(Transform* t, Vector3 end, float duration) {
    return TransformTween(
        t, end, duration, [](const Transform& x) { return x.LocalScale(); },
        [](Transform& x, const Vector3& v) { x.SetLocalScale(v); });
}

std::shared_ptr<Tween> Rotate(Transform* t, Quaternion end, float duration) {
    return TransformTween(
        t, glm::normalize(end), duration, [](const Transform& x) { return x.Rotation(); },
        [](Transform& x, const Quaternion& q) { x.SetRotation(q); });
}

std::shared_ptr<Tween> LocalRotate(Transform* t, Vector3 eulerDegrees, float duration, RotateMode mode) {
    if (mode == RotateMode::Shortest)
        return TransformTween(
            t, EulerToQuaternion(eulerDegrees), duration, [](const Transform& x) { return x.LocalRotation(); },
            [](Transform& x, const Quaternion& q) { x.SetLocalRotation(q); });
    return TransformTween(
        t, eulerDegrees, duration, [](const Transform& x) { return x.LocalEulerAngles(); },
        [](Transform& x, const Vector3& e) { x.SetLocalEulerAngles(e); });
}

std::shared_ptr<Tween> ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                                     bool snapping, bool fadeOut) {
    auto tw = std::make_shared<ShakeTween>(t, ShakeTween::Channel::LocalPosition, duration, strength, vibrato,
                                           randomness, fadeOut);
    tw->SetSnapping(snapping);
    Launch(tw);
    return tw;
}

std::shared_ptr<Tween> ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                                     bool snapping, bool fadeOut) {
    return ShakePosition(t, duration, Vector3(strength), vibrato, randomness, snapping, fadeOut);
}

std::shared_ptr<Tween> ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                                     bool fadeOut) {
    auto tw = std::make_shared<ShakeTween>(t, ShakeTween::Channel::LocalRotation, duration, strength, vibrato,
                                           randomness, fadeOut);
    Launch(tw);
    return tw;
}

std::shared_ptr<Tween> ShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness,
                                     bool fadeOut) {
    return ShakeRotation(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

std::shared_ptr<Tween> Spiral(Transform* t, float duration, Vector3 axis, SpiralMode mode, float speed,
                              float frequency, float depth, bool snapping) {
    auto tw = std::make_shared<SpiralTween>(t, duration, axis, mode, speed, frequency, depth);
    tw->SetSnapping(snapping);
    Launch(tw);
    return tw;
}

void KillAll(bool complete) { TweenPass::Current().KillAll(complete); }
int KillTweensOf(const Object* target, bool complete) { return TweenPass::Current().KillTweensOf(target, complete); }
int KillTweensOf(const std::vector<const Object*>& targets, bool complete) {
    return TweenPass::Current().KillTweensOf(std::vector<const void*>(targets.begin(), targets.end()), complete);
}
int PlayingCount() { return TweenPass::Current().PlayingCount(); }
void SetRandomSeed(uint32_t seed) { TweenPass::Current().Random().seed(seed); }

} // namespace Engine::Tweens

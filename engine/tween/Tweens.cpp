/*
 * Makes tweens and registers them with the current TweenPass, which steps them from the next frame
 * on. Each factory builds a tween tied to its transform, passes it to Launch and returns the
 * shared handle. Options may still be set after Launch, because the pass skips a tween in the
 * frame that created it. The kill, count and seed functions go to that same pass, so they act on
 * the tweens launched here.
 */
#include "engine/tween/Tweens.h"

#include "engine/tween/detail/TweenPass.h"

namespace Engine::Tweens {
namespace {

// Transform accessors for ValueTween: a destroyed transform reads as zero
// and ignores writes (the pass also kills tweens tied to it). Held in the
// tween itself, so that a frame's step reads no getter or setter objects
// of its own. `Read` and `Write` are the transform's own accessors.
template <class V, auto Read, auto Write>
struct TransformAccess {
    // Looked up again on each read and write, since the transform can be destroyed while the tween
    // is still playing, for instance between two passes.
    Ref<Transform> ref;
    V Get() const {
        Transform* x = ref.Get();
        return x ? V((x->*Read)()) : detail::TweenMath<V>::Zero();
    }
    void Set(const V& v) const {
        if (Transform* x = ref.Get()) (x->*Write)(v);
    }
};

// The accessors are template arguments, so each pair gives its own ValueTween type and the member
// pointers take no room in the tween.
template <class V, auto Read, auto Write>
std::shared_ptr<Tween> TransformTween(Transform* t, V end, float duration, bool blendable = false) {
    using Access = TransformAccess<V, Read, Write>;
    auto tween = std::make_shared<ValueTween<V, Access>>(Access{Ref<Transform>(t)}, end, duration, blendable);
    // Does two jobs: the tween is killed once the transform is destroyed, and KillTweensOf finds
    // it by this address.
    tween->SetTarget(t);
    Launch(tween);
    return tween;
}

} // namespace

void Launch(const std::shared_ptr<Tween>& t) { TweenPass::Current().Add(t); }

// The sequence is launched empty, so fill it before the next pass: with a duration of 0 it would
// end on its first step. Tweens from the other factories can go straight in although they are
// launched too; once they are marked as being in a sequence, the pass skips them and drops them
// from its list.
std::shared_ptr<Sequence> NewSequence() {
    auto s = std::make_shared<Sequence>();
    Launch(s);
    return s;
}

std::shared_ptr<Tween> Move(Transform* t, Vector3 end, float duration, bool snapping) {
    auto tw = TransformTween<Vector3, &Transform::Position, &Transform::SetPosition>(t, end, duration);
    tw->SetSnapping(snapping);
    return tw;
}

std::shared_ptr<Tween> LocalMove(Transform* t, Vector3 end, float duration, bool snapping) {
    auto tw = TransformTween<Vector3, &Transform::LocalPosition, &Transform::SetLocalPosition>(t, end, duration);
    tw->SetSnapping(snapping);
    return tw;
}

// Here `by` takes the place of the end value, and the final true marks the tween as blendable.
std::shared_ptr<Tween> BlendableMoveBy(Transform* t, Vector3 by, float duration) {
    return TransformTween<Vector3, &Transform::Position, &Transform::SetPosition>(t, by, duration, true);
}

std::shared_ptr<Tween> BlendableLocalMoveBy(Transform* t, Vector3 by, float duration) {
    return TransformTween<Vector3, &Transform::LocalPosition, &Transform::SetLocalPosition>(t, by, duration, true);
}

// One number for all three axes: 2 aims for (2, 2, 2).
std::shared_ptr<Tween> Scale(Transform* t, float end, float duration) { return Scale(t, Vector3(end), duration); }

std::shared_ptr<Tween> Scale(Transform* t, Vector3 end, float duration) {
    return TransformTween<Vector3, &Transform::LocalScale, &Transform::SetLocalScale>(t, end, duration);
}

std::shared_ptr<Tween> Rotate(Transform* t, Quaternion end, float duration) {
    // Normalised because only a unit quaternion is a pure rotation; a caller's value may have
    // drifted from length 1.
    return TransformTween<Quaternion, &Transform::Rotation, &Transform::SetRotation>(t, glm::normalize(end), duration);
}

std::shared_ptr<Tween> LocalRotate(Transform* t, Vector3 eulerDegrees, float duration, RotateMode mode) {
    // A quaternion cannot hold whole turns: 360 degrees is the same rotation as 0. The other
    // branch works on the three angles as numbers, so an end of 720 stays distinct from 0.
    if (mode == RotateMode::Shortest)
        return TransformTween<Quaternion, &Transform::LocalRotation, &Transform::SetLocalRotation>(
            t, EulerToQuaternion(eulerDegrees), duration);
    return TransformTween<Vector3, &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles>(t, eulerDegrees,
                                                                                                  duration);
}

std::shared_ptr<Tween> ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                                     bool snapping, bool fadeOut) {
    // Needs no SetTarget here, as the ShakeTween constructor ties itself to the transform. The
    // same holds for the spiral.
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

// Strength is in degrees per axis. There is no snapping option, since ShakeTween rounds positions
// only.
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

// Works on a copy of the pass's list, so tweens made by completion handlers during the call
// survive. Parts of a sequence are not killed singly but stop with their sequence.
void KillAll(bool complete) { TweenPass::Current().KillAll(complete); }
// Returns how many were killed. Tweens inside a sequence are passed over, even when they move this
// target; a null target matches nothing.
int KillTweensOf(const Object* target, bool complete) { return TweenPass::Current().KillTweensOf(target, complete); }
int KillTweensOf(const std::vector<const Object*>& targets, bool complete) {
    // The pass compares plain addresses. SetTarget also stores the address of the Object, so both
    // sides match; the vector built here is the pass's own to sort.
    return TweenPass::Current().KillTweensOf(std::vector<const void*>(targets.begin(), targets.end()), complete);
}
// A sequence counts as one, whatever it holds.
int PlayingCount() { return TweenPass::Current().PlayingCount(); }
// Shakes draw from this generator when their delay is over, not when they are made, so a run
// repeats only if its shakes also start in the same order.
void SetRandomSeed(uint32_t seed) { TweenPass::Current().Random().seed(seed); }

} // namespace Engine::Tweens

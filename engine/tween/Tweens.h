#pragma once
// Making tweens. Every function here makes a tween that starts playing in
// the next tween pass and returns its handle (see Tween.h for options and
// timing). Tweens of a transform are tied to it: they end, without
// completing, when it is destroyed. Need a current Runtime.
//
//   auto t = Tweens::LocalMove(transform, {0, 2, 0}, 0.5f);
//   t->SetEase(Ease::InOutBounce).SetDelay(0.5f).OnComplete([] { ... });
//   co_yield t;                                   // in a routine: wait for it
//
// Modules with values of their own (light intensity, UI alpha, colours)
// wrap To() with their getter and setter.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Shake.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueTween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// How a rotation towards Euler angles turns: Shortest takes the shortest
// way to the end orientation; Beyond360 moves each angle to its value
// (so +360 about an axis is a full turn).
enum class RotateMode : int32_t { Shortest = 0, Beyond360 = 1 };

namespace Tweens {

// Puts a newly made tween into the tween pass; returns it.
void Launch(const std::shared_ptr<Tween>& t);

// Any value through a getter and a setter: float, Vector2/3/4, Color or
// Quaternion; the type is the end value's.
//   Tweens::To([&] { return m_intensity; }, [&](float v) { m_intensity = v; }, 0.0f, 2.5f);
template <class V, class Get, class Set>
std::shared_ptr<ValueTween<V>> To(Get getter, Set setter, V end, float duration) {
    auto t = std::make_shared<ValueTween<V>>(std::function<V()>(std::move(getter)),
                                             std::function<void(const V&)>(std::move(setter)), end, duration);
    Launch(t);
    return t;
}
// Adds `by` to the value over the duration, frame by frame, so that it
// combines with other changes of the same value.
template <class V, class Get, class Set>
std::shared_ptr<ValueTween<V>> BlendableBy(Get getter, Set setter, V by, float duration) {
    auto t = std::make_shared<ValueTween<V>>(std::function<V()>(std::move(getter)),
                                             std::function<void(const V&)>(std::move(setter)), by, duration, true);
    Launch(t);
    return t;
}

std::shared_ptr<Sequence> NewSequence();

// ---- transforms ----
std::shared_ptr<Tween> Move(Transform* t, Vector3 end, float duration, bool snapping = false);
std::shared_ptr<Tween> LocalMove(Transform* t, Vector3 end, float duration, bool snapping = false);
std::shared_ptr<Tween> BlendableMoveBy(Transform* t, Vector3 by, float duration);
std::shared_ptr<Tween> BlendableLocalMoveBy(Transform* t, Vector3 by, float duration);
std::shared_ptr<Tween> Scale(Transform* t, float end, float duration);
std::shared_ptr<Tween> Scale(Transform* t, Vector3 end, float duration);
// World rotation, the shortest way.
std::shared_ptr<Tween> Rotate(Transform* t, Quaternion end, float duration);
// Local rotation towards Euler angles in degrees.
std::shared_ptr<Tween> LocalRotate(Transform* t, Vector3 eulerDegrees, float duration,
                                   RotateMode mode = RotateMode::Shortest);

std::shared_ptr<Tween> ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                     float randomness = 90, bool snapping = false, bool fadeOut = true);
std::shared_ptr<Tween> ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                                     float randomness = 90, bool snapping = false, bool fadeOut = true);
std::shared_ptr<Tween> ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
std::shared_ptr<Tween> ShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
std::shared_ptr<Tween> Spiral(Transform* t, float duration, Vector3 axis = Vector3(0, 0, 1),
                              SpiralMode mode = SpiralMode::Expand, float speed = 1, float frequency = 10,
                              float depth = 0, bool snapping = false);

// ---- the pass ----
// Kills every playing tween (sequences with their contents).
void KillAll(bool complete = false);
// Kills the playing tweens tied to target; returns how many.
int KillTweensOf(const Object* target, bool complete = false);
// The same for many targets in one pass over the playing tweens (a model
// handing back thousands of objects costs one pass, not one per object).
int KillTweensOf(const std::vector<const Object*>& targets, bool complete = false);
int PlayingCount();
void SetRandomSeed(uint32_t seed);

} // namespace Tweens
} // namespace Engine

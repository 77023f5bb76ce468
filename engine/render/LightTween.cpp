/*
 * Builds a float tween that reads and writes a light's intensity through a Ref, tested at each
 * access so that a lost light is skipped.
 */
#include "engine/render/LightTween.h"

#include "engine/tween/Tweens.h"

namespace Engine {
namespace Tweens {

std::shared_ptr<ValueTween<float>> Intensity(Light* light, float end, float duration) {
    Ref<Light> ref(light);
    auto t = To([ref] { return ref ? ref->m_intensity : 0.0f; },
                [ref](float v) {
                    if (ref) ref->m_intensity = v;
                },
                end, duration);
    // A null light still yields a tween, with no target set.
    if (light) t->SetTarget(light);
    return t;
}

} // namespace Tweens
} // namespace Engine

#pragma once
// Tween target of the render module: a light's intensity.
#include "engine/render/Light.h"
#include "engine/tween/ValueTween.h"

#include <memory>

namespace Engine {
namespace Tweens {
// Tweens light->m_intensity to `end`; tied to the light, so it stops when the
// light is destroyed.
std::shared_ptr<ValueTween<float>> Intensity(Light* light, float end, float duration);
} // namespace Tweens
} // namespace Engine

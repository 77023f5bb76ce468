#pragma once
// Tweens of UI values (a canvas group's alpha, a graphic's colour) on the
// generic tween. Each is tied to the component's object, so it ends without
// completing when that object is destroyed.
#include "engine/tween/Tweens.h"

namespace Engine {
class CanvasGroup;
class Graphic;
} // namespace Engine

namespace M::detail {

std::shared_ptr<Engine::Tween> FadeGroup(Engine::CanvasGroup* group, float end, float duration);
std::shared_ptr<Engine::Tween> ColorTo(Engine::Graphic* graphic, Engine::Color end, float duration);

} // namespace M::detail

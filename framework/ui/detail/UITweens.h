#pragma once
// Tweens of UI values (a canvas group's alpha, a graphic's colour) on the
// generic tween. Each is tied to the component's object, so it ends without
// completing when that object is destroyed.
#include "engine/tween/Tweens.h"

namespace Engine {
class CanvasGroup;
class Graphic;
} // namespace Engine

namespace M {
class MUIItem;
}

namespace M::detail {

std::shared_ptr<Engine::Tween> FadeGroup(Engine::CanvasGroup* group, float end, float duration);
std::shared_ptr<Engine::Tween> ColorTo(Engine::Graphic* graphic, Engine::Color end, float duration);

// Where an item sits for a MOVE transition: the anchored position of its
// rectangle (x, y), which is what places it on the screen, or the local
// position of a plain transform.
Engine::Vector3 PlacementOf(Engine::Transform* t);
void Place(Engine::Transform* t, Engine::Vector3 at);
std::shared_ptr<Engine::Tween> MoveTo(Engine::Transform* t, Engine::Vector3 end, float duration);

} // namespace M::detail

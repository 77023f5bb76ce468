/*
 * Each tween builder gives the generic tween a getter and a setter that share a Ref to the
 * component, then makes the component's game object the target. Movement goes through PlacementOf
 * and Place, which choose the same kind of position for a given transform.
 */
#include "framework/ui/detail/UITweens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace M::detail {

// The group must not be null, since its game object is read right away; the Ref checks cover only
// a later loss.
std::shared_ptr<Engine::Tween> FadeGroup(Engine::CanvasGroup* group, float end, float duration) {
    Engine::Ref<Engine::CanvasGroup> ref(group);
    auto t = Engine::Tweens::To(
        [ref] { return ref ? ref->m_alpha : 0.0f; },
        [ref](float v) {
            if (ref) ref->m_alpha = v;
        },
        end, duration);
    t->SetTarget(group->GetGameObject());
    return t;
}

std::shared_ptr<Engine::Tween> ColorTo(Engine::Graphic* graphic, Engine::Color end, float duration) {
    Engine::Ref<Engine::Graphic> ref(graphic);
    auto t = Engine::Tweens::To(
        [ref] { return ref ? ref->m_color : Engine::Color::Clear(); },
        [ref](const Engine::Color& c) {
            if (ref) ref->m_color = c;
        },
        end, duration);
    t->SetTarget(graphic->GetGameObject());
    return t;
}

Engine::Vector3 PlacementOf(Engine::Transform* t) {
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(t))
        return {rt->m_anchoredPosition, 0};
    return t->LocalPosition();
}

void Place(Engine::Transform* t, Engine::Vector3 at) {
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(t)) {
        // z is dropped here and PlacementOf reports it as 0, so placing (10, 20, 5) on a rectangle
        // reads back as (10, 20, 0).
        rt->m_anchoredPosition = {at.x, at.y};
        return;
    }
    t->SetLocalPosition(at);
}

std::shared_ptr<Engine::Tween> MoveTo(Engine::Transform* t, Engine::Vector3 end, float duration) {
    Engine::Ref<Engine::Transform> ref(t);
    auto tween = Engine::Tweens::To(
        [ref] { return ref ? PlacementOf(ref.Get()) : Engine::Vector3(0); },
        [ref](const Engine::Vector3& v) {
            if (ref) Place(ref.Get(), v);
        },
        end, duration);
    tween->SetTarget(t->GetGameObject());
    return tween;
}

} // namespace M::detail

#include "framework/ui/detail/UITweens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace M::detail {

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

} // namespace M::detail

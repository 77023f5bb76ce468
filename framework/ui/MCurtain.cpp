/*
 * Paints a flat colour on a "Curtain" object whose anchors span its parent. Create assembles the
 * object and ends in show, which stores the colour and writes it to the image; no fade or timer
 * starts here.
 */
#include "framework/ui/MCurtain.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace M {

MCurtain* MCurtain::Create(Engine::Color color, float startAlphs, float endAlpha, float duration,
                           Engine::Transform* parent) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("Curtain");
    if (parent) {
        go->GetTransform()->SetParent(parent, true);
        go->GetTransform()->SetLocalPosition({0, 0, 0});
        go->SetLayer(parent->GetGameObject()->Layer());
    }
    // The image is assigned before show runs, because show writes the colour only when image is
    // set.
    auto* curtain = go->AddComponent<MCurtain>();
    curtain->image = go->AddComponent<Engine::Image>();
    auto* rt = static_cast<Engine::RectTransform*>(go->GetTransform());
    rt->m_anchorMin = {0, 0};
    rt->m_anchorMax = {1, 1};
    curtain->show(color, startAlphs, endAlpha, duration);
    return curtain;
}

void MCurtain::show(Engine::Color color, float, float, float) {
    _color = color;
    if (image) image->m_color = color;
}

// Destroys the whole object, so the image goes with the component.
void MCurtain::hideCompleteHandler() { Engine::Destroy(GetGameObject()); }

} // namespace M

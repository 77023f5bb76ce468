/*
 * Carries a pooled HUD button through one use: Init dresses it and stores the handler, OnFocus
 * starts the fade and the spin, and a click passes the type to the handler before Release puts the
 * button away. The running tweens are held in m_fade and m_tweener so that a change of focus can
 * stop the old ones first.
 */
#include "game/view/GameUIButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizedText.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "framework/core/MObjectPool.h"

#include <utility>

namespace {

std::shared_ptr<Engine::Tween> Fade(Engine::CanvasGroup* group, float end, float duration) {
    // Both lambdas test this Ref, so a group that is gone is neither read nor written while the
    // tween runs.
    Engine::Ref<Engine::CanvasGroup> ref(group);
    auto t = Engine::Tweens::To([ref] { return ref ? ref->m_alpha : 0.0f; },
                                [ref](const float& a) {
                                    if (ref) ref->m_alpha = a;
                                },
                                end, duration);
    t->SetTarget(group->GetGameObject());
    return t;
}

void Kill(std::shared_ptr<Engine::Tween>& t) {
    if (t) t->Kill();
    t.reset();
}

} // namespace

const char* GameUIButton::SpriteName(Type type) {
    switch (type) {
    case Type::Camera: return "icon_theme0_131";
    case Type::AllVoxelReset: return "icon_theme0_53";
    case Type::EffectBulletReset: return "icon_theme0_146";
    case Type::SubBulletReset: return "icon_theme0_145";
    case Type::ActiveVoxelReset: return "icon_theme0_129";
    default: return "";
    }
}

void GameUIButton::Awake() {
    // Connected once per object; each use only swaps m_clickCallback, so reuse from the pool does
    // not stack up listeners.
    Engine::Ref<GameUIButton> self(this);
    if (m_btn) m_btn->OnClick().Add([self] {
        if (self) self->OnClick();
    });
}

void GameUIButton::Init(Type type, std::function<void(Type)> callback) {
    m_iconType = type;
    if (m_icon && m_atlas && *SpriteName(type))
        if (auto sprite = m_atlas->GetSprite(SpriteName(type))) m_icon->m_sprite = sprite;
    OnFocus(true);
    m_clickCallback = std::move(callback);
    if (m_title) m_title->SetTranslationName(Engine::EnumName(type));
}

void GameUIButton::OnClick() {
    // Runs a copy, because a handler that releases this button would clear m_clickCallback in the
    // middle of its own call.
    if (auto handler = m_clickCallback) handler(m_iconType);
    Release();
}

void GameUIButton::Release() {
    OnFocus(false);
    m_clickCallback = nullptr;
    Engine::GameObject* go = GetGameObject();
    if (MObjectPool::IsSpawned(go)) MObjectPool::Recycle(go);
    else go->SetActive(false);
}

void GameUIButton::OnFocus(bool isFocus) {
    // Release starts a fade-out just before it puts the button away, so an old fade may still be
    // held here when Init fades it in again.
    Kill(m_fade);
    if (isFocus) {
        if (m_cvGroup) {
            m_cvGroup->m_alpha = 0.0f;
            m_fade = Fade(m_cvGroup.Get(), 1.0f, 1.0f);
        }
        Kill(m_tweener);
        if (m_resetImg) {
            Engine::Transform* mark = m_resetImg->GetTransform();
            mark->SetLocalRotation(Engine::Quaternion(1, 0, 0, 0));
            // Incremental loops add up: -180 degrees after 2 s, -360 after 4 s, so the mark keeps
            // turning without jumping back.
            m_tweener = Engine::Tweens::LocalRotate(mark, {0, 0, -180}, 2.0f, Engine::RotateMode::Beyond360);
            m_tweener->SetEase(Engine::Ease::Linear).SetLoops(-1, Engine::LoopType::Incremental);
        }
        return;
    }
    Kill(m_tweener);
    if (m_cvGroup) m_fade = Fade(m_cvGroup.Get(), 0.0f, 0.5f);
}

#pragma once
// GameUIButton: an observer button of the game HUD. The HUD spawns one from
// the pool when something can be put back (the camera moved, the model was
// changed, effects or mines were left) and gives it a type and a handler.
// It fades in with its reset mark spinning; a click runs the handler with
// the type and sends the button back to the pool, so each one works once.
#include "engine/core/Object.h"
#include "engine/core/Component.h"
#include "game/common/Define.h"

#include <functional>
#include <memory>

namespace Engine {
class Button;
class CanvasGroup;
class Image;
class LocalizedText;
class SpriteAtlas;
class Tween;
} // namespace Engine

class GameUIButton : public Engine::Behaviour {
    VW_COMPONENT(GameUIButton)
public:
    using Type = Kelvo::Define::IconType;

    std::shared_ptr<Engine::SpriteAtlas> m_atlas;
    Engine::Ref<Engine::Button> m_btn;
    Engine::Ref<Engine::Image> m_icon;
    Engine::Ref<Engine::Image> m_resetImg;
    Engine::Ref<Engine::LocalizedText> m_title;
    Engine::Ref<Engine::CanvasGroup> m_cvGroup;

    Engine::Button* Btn() const { return m_btn.Get(); }
    Type IconType() const { return m_iconType; }

    // The atlas sprite of a type's icon; empty for a type that keeps the template's icon.
    static const char* SpriteName(Type type);

    void Init(Type type, std::function<void(Type)> callback);
    // Runs the handler with the type, then Release().
    void OnClick();
    // Stops, forgets the handler and goes back to the pool.
    void Release();
    // Fade in over 1 s and spin the reset mark (-180 degrees every 2 s), or
    // stop spinning and fade out over 0.5 s.
    void OnFocus(bool isFocus);

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_atlas", m_atlas);
        v("m_btn", m_btn);
        v("m_icon", m_icon);
        v("m_resetImg", m_resetImg);
        v("m_title", m_title);
        v("m_cvGroup", m_cvGroup);
    }

protected:
    void Awake() override;

private:
    std::shared_ptr<Engine::Tween> m_tweener;
    std::shared_ptr<Engine::Tween> m_fade;
    Type m_iconType = Type::Camera;
    std::function<void(Type)> m_clickCallback;
};

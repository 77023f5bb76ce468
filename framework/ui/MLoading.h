#pragma once
// MLoading: the loading indicator, a copy of the "Loading" template in a
// scaled "Container" over a dim of its own. Made once by the manager and
// never destroyed; inactive between uses. At most one of its show and hide
// runs at a time: a show cancels a running hide and a hide a running show;
// a repeated show (or hide) while one runs is ignored. Waits and fades run
// in game time.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/render/Texture2D.h"

#include <memory>

namespace Engine {
class GameObject;
class RectTransform;
class Tween;
} // namespace Engine

namespace M {

class MCoroutiner;
class MDim;

class MLoading : public Engine::Behaviour {
    VW_COMPONENT(MLoading)
public:
    enum class LoadingAnimationType : int32_t { NONE = 0, SCALE = 1, FADE = 2 };

    inline static float ShowDimDuration = 0.5f;
    inline static float hideDimDuration = 0.2f;

    static Engine::Color32 dimColor() { return _loadingDimColor; }
    // Stores the colour and writes it into the indicator's dim.
    void dimColor(Engine::Color32 color);

    void show(float delay, bool withDim);
    void hide();
    void setLayer(int layer);

    MDim* dim() const { return _dim.Get(); }
    Engine::GameObject* container() const { return _loadingGOContainer.Get(); }
    Engine::GameObject* loadingGO() const { return _loadingGO.Get(); }
    LoadingAnimationType showAnimationType() const { return _showAnimationType; }
    LoadingAnimationType hideAnimationType() const { return _hideAnimationType; }
    bool Showing() const;
    bool Hiding() const;

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine ShowSteps(float delay, bool withDim);
    Engine::Routine HideSteps();
    void KillScaleTween();
    static LoadingAnimationType ReadAnimationType(const char* key);

    inline static Engine::Color32 _loadingDimColor{0, 0, 0, 153};

    Engine::Ref<Engine::GameObject> go;
    Engine::Ref<Engine::RectTransform> _rectTrans;
    Engine::Ref<MDim> _dim;
    Engine::Ref<Engine::GameObject> _loadingGO;
    Engine::Ref<Engine::GameObject> _loadingGOContainer;
    LoadingAnimationType _showAnimationType = LoadingAnimationType::NONE;
    LoadingAnimationType _hideAnimationType = LoadingAnimationType::NONE;
    std::shared_ptr<Engine::Tween> _animationTween;
    std::shared_ptr<MCoroutiner> _showCoroutine;
    std::shared_ptr<MCoroutiner> _hideCoroutine;
};

} // namespace M

VW_ENUM_NAMES(M::MLoading::LoadingAnimationType, {M::MLoading::LoadingAnimationType::NONE, "NONE"},
              {M::MLoading::LoadingAnimationType::SCALE, "SCALE"}, {M::MLoading::LoadingAnimationType::FADE, "FADE"});

#pragma once
// LoadingUI: the loading screen that covers every scene change. Shown as a
// popup without a dim by whoever begins a transition; the scene-load routine
// shows its text while the game scene is prepared, plays its closing
// animation ("End") and closes it.
#include "engine/core/GameObject.h"
#include "framework/ui/MUIItem.h"

namespace Engine { class Animator; }

namespace Kelvo::View {

class LoadingUI : public M::MUIItem {
    VW_COMPONENT(LoadingUI)
public:
    static constexpr const char* kPath = "Prefabs/View/UI/CommonUI/LoadingUI";

    Engine::Ref<Engine::Animator> m_aniamtor;
    Engine::Ref<Engine::GameObject> m_text;

    // The screen shown as a popup, or null when nothing could be shown.
    static LoadingUI* Instantiate();
    void SetReady();
    void Release();
    void SetTrigger();

    template <class V> void Reflect(V& v) {
        MUIItem::Reflect(v);
        v("m_aniamtor", m_aniamtor);
        v("m_text", m_text);
    }
};

} // namespace Kelvo::View

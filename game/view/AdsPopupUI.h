#pragma once
// AdsPopupUI: the unlock prompt. It names what is locked and offers to watch
// a rewarded ad; when the reward is earned it runs the unlock action its
// opener gave it and closes. Opened as a pooled popup with the dim; the
// buttons are wired once per object, Init runs at every opening.
//
//   if (auto* p = AdsPopupUI::Instantiate()) p->Init("Cemetery", "BlockLock", [] { ...unlock... });
#include "engine/core/GameObject.h"
#include "framework/ui/MUIItem.h"

#include <functional>
#include <string>

namespace Engine {
class Button;
class LocalizedText;
} // namespace Engine

namespace Kelvo::View {

class AdsPopupUI : public M::MUIItem {
    VW_COMPONENT(AdsPopupUI)
public:
    static constexpr const char* kPath = "Prefabs/View/UI/CommonUI/AdsPopupUI";

    Engine::Ref<Engine::LocalizedText> m_title;
    Engine::Ref<Engine::LocalizedText> m_message;
    Engine::Ref<Engine::Button> m_closeBtn;
    Engine::Ref<Engine::Button> m_enterAds;
    std::function<void()> OnCallback;

    template <class V> void Reflect(V& v) {
        MUIItem::Reflect(v);
        v("m_title", m_title);
        v("m_message", m_message);
        v("m_closeBtn", m_closeBtn);
        v("m_enterAds", m_enterAds);
    }

    // The prompt shown as a popup, or null when nothing could be shown.
    static AdsPopupUI* Instantiate();
    // Translation names of the title and the message, and the unlock action.
    void Init(const std::string& title, const std::string& message, std::function<void()> oncallback);

protected:
    void Awake() override;

private:
    void OnEnterAds();
};

} // namespace Kelvo::View

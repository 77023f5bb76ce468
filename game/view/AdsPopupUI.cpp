/*
 * Wires the unlock prompt's two buttons and ties the unlock action to the rewarded ad. Init stores
 * the action, the ad button passes two callbacks to ShowRewardedAd, and the first runs the action
 * and closes while the second just closes.
 */
#include "game/view/AdsPopupUI.h"

#include "engine/localization/LocalizedText.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/MUIManager.h"
#include "game/manager/AdsControl.h"

namespace Kelvo::View {

AdsPopupUI* AdsPopupUI::Instantiate() {
    M::MUIItem* item = M::MUIManager::instance()->ShowPopup(kPath, true, true);
    return item ? item->GetGameObject()->GetComponent<AdsPopupUI>() : nullptr;
}

void AdsPopupUI::Init(const std::string& title, const std::string& message, std::function<void()> oncallback) {
    if (m_title) m_title->SetTranslationName(title);
    if (m_message) m_message->SetTranslationName(message);
    OnCallback = std::move(oncallback);
}

void AdsPopupUI::Awake() {
    MUIItem::Awake();
    Engine::Ref<AdsPopupUI> self(this);
    if (m_closeBtn) m_closeBtn->OnClick().Add([self] {
        if (self) self->Close();
    });
    if (m_enterAds) m_enterAds->OnClick().Add([self] {
        if (self) self->OnEnterAds();
    });
}

void AdsPopupUI::OnEnterAds() {
    Engine::Ref<AdsPopupUI> self(this);
    Manager::AdsControl::instance()->ShowRewardedAd(
        [self] {
            if (!self) return;
            // Runs from a copy, so the action may replace or clear OnCallback, and before Close,
            // while the popup is still open.
            if (auto unlock = self->OnCallback) unlock();
            self->Close();
        },
        [self] {
            if (self) self->Close();
        });
}

} // namespace Kelvo::View

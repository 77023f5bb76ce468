/*
 * Opens the loading popup and switches its text and closing animation; SetTrigger starts the
 * animation and hides the text but does not close the popup itself.
 */
#include "game/view/LoadingUI.h"

#include "engine/ui/Animator.h"
#include "framework/ui/MUIManager.h"

namespace Kelvo::View {

LoadingUI* LoadingUI::Instantiate() {
    M::MUIItem* item = M::MUIManager::instance()->ShowPopup(kPath, true, false);
    return item ? item->GetGameObject()->GetComponent<LoadingUI>() : nullptr;
}

void LoadingUI::SetReady() {
    if (m_text) m_text->SetActive(true);
}

void LoadingUI::Release() {
    if (m_text) m_text->SetActive(false);
}

void LoadingUI::SetTrigger() {
    if (m_aniamtor) m_aniamtor->SetTrigger("End");
    Release();
}

} // namespace Kelvo::View

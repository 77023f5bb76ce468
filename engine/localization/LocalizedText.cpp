/*
 * Keeps a label's text in step with its translation name: enabling adds the raw pointer to the
 * Runtime's shared list and refreshes the text, and disabling takes the pointer out again.
 */
#include "engine/localization/LocalizedText.h"

#include "engine/localization/LocalizationManager.h"
#include "engine/localization/detail/LocalizationState.h"

namespace Engine {

using detail::LocalizationState;

void LocalizedText::SetWriter(Writer writer) { LocalizationState::Get().writer = std::move(writer); }

void LocalizedText::SetTranslationName(std::string name) {
    m_translationName = std::move(name);
    // A disabled text only stores the name here; OnEnable refreshes it later, so the change isn't
    // lost.
    if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::Refresh() {
    auto* manager = LocalizationManager::Current();
    // No name yet (a label its owner fills in later) is blank, not a missing text.
    m_text = manager && !m_translationName.empty() ? manager->Translate(m_translationName) : m_translationName;
    auto& writer = LocalizationState::Get().writer;
    if (writer && GetGameObject()) writer(*GetGameObject(), m_text);
}

void LocalizedText::OnEnable() {
    LocalizationState::Get().texts.push_back(this);
    Refresh();
}

void LocalizedText::OnDisable() { LocalizationState::Get().Remove(this); }

} // namespace Engine

/*
 * Chooses a language, looks up texts in the loaded table and refreshes what is shown when the
 * language changes. Awake loads the table, picks the language and publishes the manager in
 * LocalizationState, where Current finds it. Later changes go through SetLanguage, which also
 * saves the choice. Both end in Localize, which refreshes the enabled texts first and then calls
 * the handlers.
 */
#include "engine/localization/LocalizationManager.h"

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Serialize.h"
#include "engine/core/Time.h"
#include "engine/save/SaveValue.h"
#include "engine/localization/detail/LocalizationState.h"

#include <algorithm>

namespace Engine {

using detail::LocalizationState;

LocalizationManager* LocalizationManager::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    auto* s = rt ? rt->FindSystem<LocalizationState>() : nullptr;
    return s ? s->manager : nullptr;
}

void LocalizationManager::Awake() {
    auto text = Resources::Load<TextAsset>(m_tablePath);
    // This text stays in the message when the asset is missing, because Parse is then not called.
    std::string error = "not found";
    if (!text || !m_table.Parse(text->text, error))
        Log::Error("[Localization] translation table '" + m_tablePath + "' unusable (" + error +
                   "); texts show their translation names");

    const std::string device = Application::SystemLanguage();
    auto& store = SaveStore::Current();
    std::optional<std::string> picked;
    if (store.HasKey(kLanguageKey)) picked = LoadValue<std::string>(store, kLanguageKey);
    // The order is saved choice, m_startLanguage, device language, first in the table, and a
    // candidate counts only if the table has it. A saved "fr" that the table lacks gives way to a
    // start language "en" that it has. The result is not saved here.
    if (picked && m_table.HasLanguage(*picked)) m_language = *picked;
    else if (!m_startLanguage.empty() && m_table.HasLanguage(m_startLanguage)) m_language = m_startLanguage;
    else if (m_table.HasLanguage(device)) m_language = device;
    else if (!Languages().empty()) m_language = Languages().front();

    // Set before Localize, so that anything asking Current() during the refresh gets this manager.
    LocalizationState::Get().manager = this;
    Localize();
}

void LocalizationManager::OnDestroy() {
    auto& s = LocalizationState::Get();
    // Another manager may have taken the place since, and its entry must stay.
    if (s.manager == this) s.manager = nullptr;
}

int LocalizationManager::CurrentLanguageIndex() const {
    auto& l = Languages();
    auto it = std::find(l.begin(), l.end(), m_language);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

bool LocalizationManager::SetLanguage(const std::string& language) {
    if (!m_table.HasLanguage(language)) return false;
    // Choosing the current language succeeds without saving or refreshing.
    if (language == m_language) return true;
    m_language = language;
    SaveValue(SaveStore::Current(), kLanguageKey, m_language);
    Localize();
    return true;
}

void LocalizationManager::NextLanguage() {
    int i = CurrentLanguageIndex();
    // There is no wrap-around: of three languages, index 2 is the end. An index of -1, for a
    // language not in the list, does nothing either.
    if (i >= 0 && i + 1 < static_cast<int>(Languages().size())) SetLanguage(Languages()[static_cast<size_t>(i) + 1]);
}

void LocalizationManager::PreviousLanguage() {
    int i = CurrentLanguageIndex();
    if (i > 0) SetLanguage(Languages()[static_cast<size_t>(i) - 1]);
}

std::string LocalizationManager::Translate(const std::string& name) {
    if (auto t = m_table.Find(name, m_language)) return *t;
    // emplace succeeds only the first time for a pair of language and name, so repeated refreshes
    // do not repeat the warning.
    if (m_reported.emplace(m_language, name).second)
        Log::Warning("[Localization] no " + (m_language.empty() ? std::string("loaded") : m_language) +
                     " text for \"" + name + "\"; showing the name");
    return name;
}

uint64_t LocalizationManager::OnLocalize(std::function<void()> handler) {
    m_handlers.emplace_back(m_nextToken, std::move(handler));
    return m_nextToken++;
}

void LocalizationManager::RemoveOnLocalize(uint64_t token) {
    std::erase_if(m_handlers, [token](auto& h) { return h.first == token; });
}

void LocalizationManager::Localize() {
    // Texts may be disabled or handlers removed by what a handler does.
    std::vector<Ref<LocalizedText>> texts(LocalizationState::Get().texts.begin(), LocalizationState::Get().texts.end());
    for (auto& t : texts)
        if (t && t->IsActiveAndEnabled()) t->Refresh();
    // Handlers run from a copy, so one removed during this round is still called in it, and one
    // added waits for the next.
    auto handlers = m_handlers;
    for (auto& [token, h] : handlers)
        if (h) h();
}

void RegisterLocalizationComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<LocalizationManager>();
    ComponentRegistry::Register<LocalizedText>();
}

} // namespace Engine

#pragma once
// LocalizationManager: the languages of the translation table, the current
// language, and the translation of names into texts. One lives on a scene
// object made from its template (the game keeps it for the whole run); the
// latest one to wake is Current().
//
// Changing the language re-translates every enabled LocalizedText at once
// and then calls the handlers added with OnLocalize.
//
// A name without a text in the current language translates to the name
// itself, logged once per name and language.
//
// The language the player picks is remembered in the save store (key
// "Localization.Language") and is the language of the next run.
#include "engine/core/Component.h"
#include "engine/localization/TranslationTable.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class LocalizationManager : public Behaviour {
    VW_COMPONENT(LocalizationManager)
public:
    static constexpr const char* kLanguageKey = "Localization.Language";

    // The live manager of the current Runtime, or null.
    static LocalizationManager* Current();

    const std::vector<std::string>& Languages() const { return m_table.Languages(); }
    // Empty while no table is loaded.
    const std::string& CurrentLanguage() const { return m_language; }
    // -1 while no table is loaded.
    int CurrentLanguageIndex() const;
    // False (and nothing changes) when the table does not have the language.
    // A change is saved at once.
    bool SetLanguage(const std::string& language);
    // Step through Languages(); both stop at the ends.
    void NextLanguage();
    void PreviousLanguage();
    bool IsFirstLanguage() const { return CurrentLanguageIndex() <= 0; }
    bool IsLastLanguage() const { return CurrentLanguageIndex() + 1 >= static_cast<int>(Languages().size()); }

    std::string Translate(const std::string& name);
    bool HasTranslation(const std::string& name) const { return m_table.Find(name, m_language).has_value(); }
    const TranslationTable& Table() const { return m_table; }

    // Called after every change of language; returns a token for RemoveOnLocalize.
    uint64_t OnLocalize(std::function<void()> handler);
    void RemoveOnLocalize(uint64_t token);

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_table", m_tablePath);
        v("m_startLanguage", m_startLanguage);
    }

    // Resource path of the translation table (a .json text asset).
    std::string m_tablePath = "Localization/Translations";
    // The language at wake-up when none was picked before (or the picked one
    // is no longer in the table); empty: the device language when the table
    // has it, otherwise the table's first language.
    std::string m_startLanguage;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Localize();

    TranslationTable m_table;
    std::string m_language;
    std::set<std::pair<std::string, std::string>> m_reported;  // (language, name) already logged
    std::vector<std::pair<uint64_t, std::function<void()>>> m_handlers;
    uint64_t m_nextToken = 1;
};

// Registers LocalizationManager and LocalizedText; idempotent.
void RegisterLocalizationComponents();

} // namespace Engine

/*
 * Reads the translation JSON into a list of languages and a two-level map of texts, then answers
 * lookups from them. Parse must fill the language list before it reads the texts, because each
 * text is checked against that list. It stops at the first problem and empties the table, so
 * lookups see a whole table or nothing.
 */
#include "engine/localization/TranslationTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine {

bool TranslationTable::Parse(const std::string& jsonText, std::string& error) {
    m_languages.clear();
    m_texts.clear();
    auto fail = [&](const std::string& why) {
        m_languages.clear();
        m_texts.clear();
        error = why;
        return false;
    };
    // The false turns off exceptions: bad JSON comes back as a discarded value instead.
    auto j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object() || !j.contains("languages") || !j["languages"].is_array())
        return fail("expected an object with a \"languages\" list");
    for (auto& l : j["languages"]) {
        if (!l.is_string() || l.get<std::string>().empty()) return fail("\"languages\" must list non-empty names");
        // m_languages holds only the entries before this one, so a hit means a repeat.
        if (HasLanguage(l.get<std::string>())) return fail("language \"" + l.get<std::string>() + "\" is listed twice");
        m_languages.push_back(l.get<std::string>());
    }
    if (m_languages.empty()) return fail("\"languages\" is empty");
    // Texts are optional: a file with languages alone parses, and Find then returns nullopt for
    // every name.
    if (j.contains("texts")) {
        if (!j["texts"].is_object()) return fail("\"texts\" must be an object");
        for (auto& [name, byLanguage] : j["texts"].items()) {
            if (!byLanguage.is_object()) return fail("texts." + name + " must be an object of language → text");
            // Creates the entry even when its object is empty, so Names() also lists a name that
            // has no text in any language.
            auto& entry = m_texts[name];
            for (auto& [language, text] : byLanguage.items()) {
                if (!text.is_string()) return fail("texts." + name + "." + language + " must be a text");
                if (!HasLanguage(language))
                    return fail("texts." + name + " names \"" + language + "\", which is not in \"languages\"");
                entry[language] = text.get<std::string>();
            }
        }
    }
    return true;
}

bool TranslationTable::HasLanguage(const std::string& language) const {
    return std::find(m_languages.begin(), m_languages.end(), language) != m_languages.end();
}

std::optional<std::string> TranslationTable::Find(const std::string& name, const std::string& language) const {
    auto e = m_texts.find(name);
    if (e == m_texts.end()) return std::nullopt;
    auto t = e->second.find(language);
    if (t == e->second.end()) return std::nullopt;
    return t->second;
}

std::vector<std::string> TranslationTable::Names() const {
    std::vector<std::string> out;
    for (auto& [name, _] : m_texts) out.push_back(name);
    return out;
}

} // namespace Engine

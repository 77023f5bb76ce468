#pragma once
// TranslationTable: every text of the game in every language, read from one
// JSON file under Resources:
//
//   {
//     "languages": ["English", "German", ...],          the order next/previous step through
//     "texts": {
//       "Car1": {"English": "Coupe", "German": "Coupé", ...},
//       ...
//     }
//   }
//
// Language names are the English names the device language is reported in
// (Engine::Application::SystemLanguage()).
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class TranslationTable {
public:
    // Parses the file's text. On failure the table is left empty and `error`
    // says what is wrong (first problem only).
    bool Parse(const std::string& jsonText, std::string& error);

    const std::vector<std::string>& Languages() const { return m_languages; }
    bool HasLanguage(const std::string& language) const;
    // The text of a name in a language; nullopt when the table lacks either.
    std::optional<std::string> Find(const std::string& name, const std::string& language) const;
    std::vector<std::string> Names() const;

private:
    std::vector<std::string> m_languages;
    std::map<std::string, std::map<std::string, std::string>> m_texts;  // name → language → text
};

} // namespace Engine

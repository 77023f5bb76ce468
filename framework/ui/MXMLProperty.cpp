/*
 * Loads named groups of settings from JSON text assets and answers typed lookups on them. Get()
 * returns one shared store per combination of arguments, reading the file only the first time. A
 * store that fails to load is still returned, empty, so callers need no null check and their
 * defaults apply.
 */
#include "framework/ui/MXMLProperty.h"

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

namespace M {

namespace {
// A function-local static is built on first use, so it is ready even for calls made during static
// initialisation.
std::map<std::string, std::shared_ptr<MXMLProperty>>& Loaded() {
    static std::map<std::string, std::shared_ptr<MXMLProperty>> loaded;
    return loaded;
}
} // namespace

MXMLProperty::MXMLProperty(std::string category)
    : m_category(std::move(category)), m_values(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
// Defined where nlohmann::json is a complete type, which the unique_ptr needs in order to delete
// it.
MXMLProperty::~MXMLProperty() = default;

std::shared_ptr<MXMLProperty> MXMLProperty::Get(const std::string& category, KIND kind, bool encrypted) {
    std::string key = category + "#" + std::to_string(int(kind)) + (encrypted ? "#e" : "");
    auto& loaded = Loaded();
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;

    auto p = std::make_shared<MXMLProperty>(category);
    if (encrypted) {
        Engine::Log::Error("[MXMLProperty] encrypted stores are not supported: '" + category + "'");
    } else {
        std::string path = "Properties/" + category;
        auto text = Engine::Resources::Load<Engine::TextAsset>(path);
        if (!text) {
            Engine::Log::Error("[MXMLProperty] no settings file '" + path + ".json'");
        } else {
            // The false argument turns exceptions off; malformed text gives a discarded value
            // instead.
            auto j = nlohmann::json::parse(text->text, nullptr, false);
            if (j.is_discarded() || !j.is_object())
                Engine::Log::Error("[MXMLProperty] '" + path + ".json' is not a JSON object of settings");
            else
                *p->m_values = std::move(j);
        }
    }
    // Failures are cached too, so the error is logged once and the file is not tried again until
    // ClearCache().
    loaded[key] = p;
    return p;
}

// Stores still held by callers stay valid and keep their old values.
void MXMLProperty::ClearCache() { Loaded().clear(); }

bool MXMLProperty::HasKey(const std::string& key) const { return m_values->contains(key); }

// No conversion is made: a number stored under the key counts as missing.
std::optional<std::string> MXMLProperty::GetString(const std::string& key) const {
    auto it = m_values->find(key);
    if (it == m_values->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string MXMLProperty::GetString(const std::string& key, const std::string& defaultValue) const {
    return GetString(key).value_or(defaultValue);
}

// A value written as 2000.0 is not an integer in JSON terms and gives the default, whereas
// GetFloat() accepts both 33 and 33.0.
int MXMLProperty::GetInt(const std::string& key, int defaultValue) const {
    auto it = m_values->find(key);
    return it != m_values->end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

float MXMLProperty::GetFloat(const std::string& key, float defaultValue) const {
    auto it = m_values->find(key);
    return it != m_values->end() && it->is_number() ? it->get<float>() : defaultValue;
}

bool MXMLProperty::GetBool(const std::string& key, bool defaultValue) const {
    auto it = m_values->find(key);
    return it != m_values->end() && it->is_boolean() ? it->get<bool>() : defaultValue;
}

} // namespace M

#pragma once
// MXMLProperty: the framework's settings store. A category is one JSON object
// of keys and values, read once per process from the resources folder
// ("Properties/<category>.json" for kind RESOURCES). Typed getters return
// the given default for a missing key or a value of another type.
//
//   auto p = M::MXMLProperty::Get("MUIManager", M::MXMLProperty::KIND::RESOURCES, false);
//   int far = p->GetInt("MUICameraDistance", 2000);
//
// A missing or malformed category file logs one error and behaves as an
// empty store. Encrypted stores are not offered: asking for one logs an
// error and gives the empty store.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace M {

class MXMLProperty {
public:
    enum class KIND : int32_t { RESOURCES = 0 };

    static std::shared_ptr<MXMLProperty> Get(const std::string& category, KIND kind, bool encrypted);
    // Forgets every loaded category (tests, or after the files changed).
    static void ClearCache();

    const std::string& Category() const { return m_category; }
    bool HasKey(const std::string& key) const;
    std::optional<std::string> GetString(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;

    explicit MXMLProperty(std::string category);
    ~MXMLProperty();

private:
    std::string m_category;
    std::unique_ptr<nlohmann::json> m_values;  // an object
};

} // namespace M

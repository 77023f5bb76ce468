/*
 * Turns the JSON ads configuration into an AdSettings value and translates fill modes to and from
 * their words. Load reads the resource and passes its text to Parse, which starts from a
 * default-built AdSettings and lets a Reader overwrite single fields. A Reader method writes its
 * output only when the value has the right kind, so a failed key leaves the default in place.
 * Problems are logged and never returned to the caller, who gets usable settings either way.
 */
#include "engine/ads/AdSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

namespace Engine::Ads {

namespace {
constexpr struct { FillMode mode; const char* word; } kFillWords[] = {
    {FillMode::Fill, "fill"}, {FillMode::NoFill, "nofill"}, {FillMode::FailOpen, "fail-open"}, {FillMode::Slow, "slow"}};

using nlohmann::json;

// Reads the keys it knows; a key of the wrong kind keeps its default and is named once.
class Reader {
public:
    explicit Reader(std::string source) : m_source(std::move(source)) {}

    void Text(const json& obj, const char* key, std::string& out, const std::string& where) {
        // An absent key is normal and stays silent. The test also has to come first because
        // operator[] on a const json object must not be given a missing key.
        if (!obj.contains(key)) return;
        if (obj[key].is_string()) out = obj[key].get<std::string>();
        else Bad(where + key, "a text");
    }
    void Flag(const json& obj, const char* key, bool& out, const std::string& where) {
        if (!obj.contains(key)) return;
        if (obj[key].is_boolean()) out = obj[key].get<bool>();
        else Bad(where + key, "true or false");
    }
    void Seconds(const json& obj, const char* key, double& out, const std::string& where) {
        if (!obj.contains(key)) return;
        // Both ends are allowed: 0 and 600 pass, while -1 and 600.5 are reported and leave the
        // default.
        if (obj[key].is_number() && obj[key].get<double>() >= 0 && obj[key].get<double>() <= 600) out = obj[key].get<double>();
        else Bad(where + key, "a number of seconds from 0 to 600");
    }
    void Number(const json& obj, const char* key, double& out, const std::string& where) {
        if (!obj.contains(key)) return;
        if (obj[key].is_number()) out = obj[key].get<double>();
        else Bad(where + key, "a number");
    }
    const json* Object(const json& obj, const char* key, const std::string& where) {
        if (!obj.contains(key)) return nullptr;
        if (obj[key].is_object()) return &obj[key];
        Bad(where + key, "an object");
        return nullptr;
    }
    void Units(const json& obj, const char* key, AdUnitIds& out) {
        // The prefix makes log lines show the full path: a "publisher" that is no object is named
        // "units.publisher", and a wrong banner inside it "units.publisher.banner".
        const json* u = Object(obj, key, "units.");
        if (!u) return;
        std::string where = std::string("units.") + key + ".";
        Text(*u, "banner", out.banner, where);
        Text(*u, "interstitial", out.interstitial, where);
        Text(*u, "rewarded", out.rewarded, where);
    }
    void Bad(const std::string& key, const char* want) {
        Log::Error("Ads: " + m_source + ": '" + key + "' must be " + want + "; using its default");
    }

private:
    std::string m_source;
};
} // namespace

std::optional<FillMode> ParseFillMode(const std::string& word) {
    for (auto& f : kFillWords)
        if (word == f.word) return f.mode;
    return std::nullopt;
}

const char* FillModeWord(FillMode mode) {
    for (auto& f : kFillWords)
        if (mode == f.mode) return f.word;
    // Reached only for a value outside the table, so callers never get a null pointer.
    return "fill";
}

bool AdSettings::IsTestUnit(const std::string& id) const {
    // The empty check matters because the configuration may set a test unit to an empty text,
    // which an unset id would otherwise match.
    return !id.empty() && (id == testUnits.banner || id == testUnits.interstitial || id == testUnits.rewarded);
}

AdSettings AdSettings::Parse(const std::string& text, const std::string& source) {
    AdSettings s;
    // With exceptions switched off, malformed text gives a discarded value instead of throwing.
    // Valid JSON of another kind, such as a list, is turned away by the same test below.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Ads: " + source + " is not a JSON object; ads run in test mode with the local network's defaults");
        return s;
    }
    Reader r(source);
    r.Text(doc, "applicationId", s.applicationId, "");
    r.Flag(doc, "testMode", s.testMode, "");
    r.Text(doc, "interstitialKeyword", s.interstitialKeyword, "");
    if (const json* units = r.Object(doc, "units", "")) {
        r.Units(*units, "publisher", s.publisherUnits);
        r.Units(*units, "test", s.testUnits);
    }
    if (const json* net = r.Object(doc, "network", "")) {
        if (net->contains("fill")) {
            const json& f = (*net)["fill"];
            // A value that is not a string and a word that is not in the table both end as
            // nullopt, so one message covers both.
            auto mode = f.is_string() ? ParseFillMode(f.get<std::string>()) : std::nullopt;
            if (mode) s.fill = *mode;
            else r.Bad("network.fill", "one of fill, nofill, fail-open, slow");
        }
        r.Seconds(*net, "loadDelaySeconds", s.loadDelaySeconds, "network.");
        r.Seconds(*net, "slowLoadDelaySeconds", s.slowLoadDelaySeconds, "network.");
        r.Text(*net, "rewardType", s.rewardType, "network.");
        r.Number(*net, "rewardAmount", s.rewardAmount, "network.");
    }
    return s;
}

AdSettings AdSettings::Load() {
    const std::string file = Resources::FullPath(std::string(kResource) + ".json");
    std::string text;
    if (!Resources::ReadFile(file, text)) {
        Log::Error(std::string("Ads: the resource ") + kResource +
                   " is missing; ads run in test mode with the local network's defaults");
        return AdSettings();
    }
    return Parse(text, kResource);
}

} // namespace Engine::Ads

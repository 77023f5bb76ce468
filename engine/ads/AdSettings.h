#pragma once
// AdSettings: the ads configuration, read from the resource "Properties/Ads"
// (JSON; see assets/Resources/Properties/Ads.json for every key).
//
// A missing or malformed file logs one clear line and gives the defaults
// below (test mode, the local network filling every request after 0.5 s).
// A single key of the wrong kind logs one line naming it and keeps that
// key's default.
#include "engine/core/Enum.h"

#include <optional>
#include <string>

namespace Engine::Ads {

// How the local ad network answers: fill every request, fill none, fill but
// fail to open at show time, or fill after a long delay.
enum class FillMode : int32_t { Fill = 0, NoFill = 1, FailOpen = 2, Slow = 3 };

// "fill", "nofill", "fail-open", "slow" (the command line's words).
std::optional<FillMode> ParseFillMode(const std::string& word);
const char* FillModeWord(FillMode mode);

struct AdUnitIds {
    std::string banner, interstitial, rewarded;
};

struct AdSettings {
    std::string applicationId;
    bool testMode = true;
    AdUnitIds publisherUnits;
    AdUnitIds testUnits{"vw-test-banner/0000000001", "vw-test-interstitial/0000000002", "vw-test-rewarded/0000000003"};
    std::string interstitialKeyword = "voxel destruction";

    // The local network.
    FillMode fill = FillMode::Fill;
    double loadDelaySeconds = 0.5;      // on the game clock (unscaled)
    double slowLoadDelaySeconds = 8.0;  // FillMode::Slow
    std::string rewardType = "unlock";
    double rewardAmount = 1;

    bool IsTestUnit(const std::string& unitId) const;

    // Parses the JSON text; `source` names it in log lines.
    static AdSettings Parse(const std::string& text, const std::string& source);
    // Reads "Properties/Ads" from the resources.
    static AdSettings Load();
    static constexpr const char* kResource = "Properties/Ads";
};

} // namespace Engine::Ads

VW_ENUM_NAMES(Engine::Ads::FillMode, {Engine::Ads::FillMode::Fill, "Fill"}, {Engine::Ads::FillMode::NoFill, "NoFill"},
              {Engine::Ads::FillMode::FailOpen, "FailOpen"}, {Engine::Ads::FillMode::Slow, "Slow"});

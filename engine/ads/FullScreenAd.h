#pragma once
// Full-screen ads: interstitials and rewarded ads. Load one for an ad unit
// id with a request; the callback gets the ad, or an error (never both, and
// never inside the call to Load). A loaded ad can be shown once: IsReady()
// says whether it still can. Destroy() detaches every handler and takes it
// off the screen; nothing is raised for a destroyed ad afterwards.
//
// While shown, the ad covers the whole screen above every UI canvas and
// takes every touch: nothing reaches the game or the UI beneath it.
//   interstitial: a card whose close button becomes active after 2 s;
//   rewarded:     a card with a 5 s countdown, after which the reward is
//                 granted and the close button appears; skipping it before
//                 then grants nothing.
// A tap on the card counts as a click. Handles are shared pointers; keep one
// for as long as the ad is wanted.
#include "engine/ads/AdTypes.h"
#include "engine/core/Enum.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Engine::Ads {

namespace detail {
struct Creative;
class LocalAdNetwork;
} // namespace detail

enum class AdFormat : int32_t { Banner = 0, Interstitial = 1, Rewarded = 2 };

class FullScreenAd : public FullScreenAdEvents, public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd();

    // Loaded, not shown yet and not destroyed.
    bool IsReady() const;
    bool IsDestroyed() const { return m_destroyed; }
    AdFormat Format() const { return m_format; }
    const std::string& AdUnitId() const { return m_unitId; }
    const ResponseInfo& GetResponseInfo() const { return m_response; }
    // The headline of the creative served (tests, logs).
    const std::string& Headline() const;
    void Destroy();

    // Seconds a card waits before it can be closed (interstitial) or before
    // it grants its reward (rewarded).
    static constexpr double kInterstitialCloseDelay = 2.0;
    static constexpr double kRewardCountdown = 5.0;

protected:
    FullScreenAd(AdFormat format, std::string unitId);
    // Puts the card on the screen, or raises the failure to open.
    void Present(std::function<void(Reward)> onReward);

private:
    friend class detail::LocalAdNetwork;
    AdFormat m_format;
    std::string m_unitId;
    ResponseInfo m_response;
    std::shared_ptr<const detail::Creative> m_creative;
    bool m_shown = false;
    bool m_destroyed = false;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show();

    explicit InterstitialAd(std::string unitId) : FullScreenAd(AdFormat::Interstitial, std::move(unitId)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
    using RewardCallback = std::function<void(Reward reward)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    // onReward runs when the countdown has run out, while the card is still shown.
    void Show(RewardCallback onReward);

    explicit RewardedAd(std::string unitId) : FullScreenAd(AdFormat::Rewarded, std::move(unitId)) {}
};

} // namespace Engine::Ads

VW_ENUM_NAMES(Engine::Ads::AdFormat, {Engine::Ads::AdFormat::Banner, "Banner"},
              {Engine::Ads::AdFormat::Interstitial, "Interstitial"}, {Engine::Ads::AdFormat::Rewarded, "Rewarded"});

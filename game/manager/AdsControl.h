#pragma once
// AdsControl: the game's ads service over the ads layer (engine/ads). It
// keeps one interstitial and one rewarded ad loaded, shows the banner during
// play, an interstitial on the way into and out of a game (at most one per
// 30 s of UTC time) and a rewarded ad on request.
//
// Lives for the whole run: Initialize() marks its object to survive scene
// loads. Every handler it runs (load answers, ad events, rewards and the
// actions given to it) runs on the main thread in the frame loop. Callers
// never wait on an ad that is not shown: their action runs at once then.
#include "engine/ads/Banner.h"
#include "engine/ads/FullScreenAd.h"
#include "framework/core/MSingletonWithMono.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Kelvo::Manager {

class AdsControl : public M::MSingletonWithMono<AdsControl> {
    VW_COMPONENT(AdsControl)
public:
    using UtcTime = std::chrono::system_clock::time_point;

    std::string _app_id;
    std::string _banner_id, _interstitial_id, _reward_id;
    // Test mode; Properties/Ads decides it (on unless it says otherwise).
    bool _isTest = true;
    std::shared_ptr<Engine::Ads::Banner> _bannerView;
    std::shared_ptr<Engine::Ads::InterstitialAd> interstitialAd;
    std::shared_ptr<Engine::Ads::RewardedAd> rewardedAd;
    std::function<void()> _interstitialCallback;
    std::string _interstitiallastshowtimekey = "interstitialshowlasttime";
    UtcTime _lastShowtime = UtcTime::min();

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

    // Start-up: ids, the ads layer, then one interstitial and one rewarded load.
    void Initialize();
    void SetupKey();

    void ShowBanner();
    void HideBanner();
    void CreateBannerView();
    void LoadBannerAd();
    void DestroyAd();

    void LoadInterstitialAd();
    void LoadRewardedAd();
    void RegisterEventHandlers(Engine::Ads::InterstitialAd& ad);
    void RegisterEventHandlers(Engine::Ads::RewardedAd& ad);

    // More than 30 s since the last shown interstitial (always true before the first).
    bool InterstitialTimeCheck() const;
    // Shows an interstitial when allowed and ready; action runs after it
    // closes (or fails to open), or at once when nothing is shown.
    void ShowInterstitial(std::function<void()> action);
    // onCompleted runs when the reward is earned; onfailed at once when no ad is ready.
    void ShowRewardedAd(std::function<void()> onCompleted, std::function<void()> onfailed);

    // UTC now, advancing with the engine's clock (the virtual one in tests).
    UtcTime UtcNow() const;
    static constexpr double kInterstitialInterval = 30.0;  // seconds

private:
    // Loads are answered in order of asking; only the latest one's ad is kept.
    uint64_t m_interstitialLoad = 0, m_rewardedLoad = 0;
    struct LoadTexts;
    template <class Ad>
    void LoadFullScreen(std::shared_ptr<Ad> AdsControl::*slot, uint64_t AdsControl::*serial, const std::string& unitId,
                        const Engine::Ads::AdRequest& request, const LoadTexts& texts);
    mutable bool m_clockSet = false;
    mutable UtcTime m_utcAtStart{};
};

} // namespace Kelvo::Manager

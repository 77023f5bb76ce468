#pragma once
// AdsControl: the ads service (banner, interstitial, rewarded ad).
//
// STAND-IN until the ads service exists: the same calls with no ad network
// behind them. An interstitial runs its action at once; a rewarded ad never
// pays out and runs `onfailed` at once. The ads service's own files replace
// this one.
#include "framework/core/MSingletonWithMono.h"

#include <functional>

namespace Kelvo::Manager {

class AdsControl : public M::MSingletonWithMono<AdsControl> {
    VW_COMPONENT(AdsControl)
public:
    void Initialize() {}
    void ShowBanner() {}
    void HideBanner() {}
    void ShowInterstitial(std::function<void()> action) {
        if (action) action();
    }
    void ShowRewardedAd(std::function<void()> onCompleted, std::function<void()> onfailed) {
        (void)onCompleted;
        if (onfailed) onfailed();
    }

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }
};

} // namespace Kelvo::Manager

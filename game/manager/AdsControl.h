#pragma once
// AdsControl: the ads service (banner, interstitial, rewarded).
//
// Stand-in until the ads service exists: the banner calls do nothing, an
// interstitial runs its action at once, a rewarded ad fails at once. The
// real service keeps exactly these calls.
#include "framework/core/MSingletonWithMono.h"

#include <functional>

namespace Kelvo::Manager {

class AdsControl : public M::MSingletonWithMono<AdsControl> {
    VW_COMPONENT(AdsControl)
public:
    void Initialize();
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial(std::function<void()> action);
    void ShowRewardedAd(std::function<void()> onCompleted, std::function<void()> onfailed);
};

} // namespace Kelvo::Manager

#include "game/manager/AdsControl.h"

namespace Kelvo::Manager {

// Stand-in behaviour until the ads service exists (see the header).
void AdsControl::Initialize() {}
void AdsControl::ShowBanner() {}
void AdsControl::HideBanner() {}

void AdsControl::ShowInterstitial(std::function<void()> action) {
    if (action) action();
}

void AdsControl::ShowRewardedAd(std::function<void()>, std::function<void()> onfailed) {
    if (onfailed) onfailed();
}

} // namespace Kelvo::Manager

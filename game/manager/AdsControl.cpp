// Sections: start-up and ids; banner; full-screen loads and their events;
// showing.
#include "game/manager/AdsControl.h"

#include "engine/ads/AdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <sstream>

namespace Kelvo::Manager {

using namespace Engine::Ads;
namespace Log = Engine::Log;

namespace {
std::string Text(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
} // namespace

// ------------------------------------------------------------------ start-up and ids

void AdsControl::Initialize() {
    SetupKey();
    Engine::Ref<AdsControl> self(this);
    AdNetwork::Initialize([self](const InitializationStatus&) {
        if (!self) return;
        self->LoadInterstitialAd();
        self->LoadRewardedAd();
    });
    Engine::DontDestroyOnLoad(GetGameObject());
}

void AdsControl::SetupKey() {
    const AdSettings& s = AdNetwork::Settings();
    _isTest = s.testMode;
    const AdUnitIds& units = _isTest ? s.testUnits : s.publisherUnits;
    _app_id = _isTest ? std::string() : s.applicationId;
    _banner_id = units.banner;
    _interstitial_id = units.interstitial;
    _reward_id = units.rewarded;
}

AdsControl::UtcTime AdsControl::UtcNow() const {
    using namespace std::chrono;
    auto since = duration_cast<system_clock::duration>(duration<double>(Engine::Time::RealtimeSinceStartup()));
    if (!m_clockSet) {
        m_clockSet = true;
        m_utcAtStart = system_clock::now() - since;
    }
    return m_utcAtStart + since;
}

// ------------------------------------------------------------------ banner

void AdsControl::CreateBannerView() {
    Log::Info("Creating banner view");
    if (_bannerView) DestroyAd();
    _bannerView = std::make_shared<Banner>(_banner_id, BannerSize::Standard, BannerPosition::Top);
}

void AdsControl::LoadBannerAd() {
    if (!_bannerView) CreateBannerView();
    AdRequest request;
    Log::Info("Loading banner ad.");
    _bannerView->Load(request);
}

void AdsControl::DestroyAd() {
    if (!_bannerView) return;
    Log::Info("Destroying banner ad.");
    _bannerView->Destroy();
    _bannerView = nullptr;
}

void AdsControl::ShowBanner() {
    if (_bannerView) _bannerView->Show();
    else LoadBannerAd();
}

void AdsControl::HideBanner() {
    if (_bannerView) _bannerView->Hide();
}

// ------------------------------------------------------------------ full-screen loads

void AdsControl::LoadInterstitialAd() {
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd = nullptr;
    }
    Log::Info("Loading the interstitial ad.");
    AdRequest request({AdNetwork::Settings().interstitialKeyword});
    Engine::Ref<AdsControl> self(this);
    const uint64_t load = ++m_interstitialLoad;
    InterstitialAd::Load(_interstitial_id, request, [self, load](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
        // A later load supersedes this one: its answer, ad or error, is dropped.
        if (!self || load != self->m_interstitialLoad) {
            if (ad) ad->Destroy();
            return;
        }
        if (error || !ad) {
            Log::Error("interstitial ad failed to load an ad with error : " + (error ? error->GetMessage() : std::string()));
            return;
        }
        Log::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
        self->interstitialAd = ad;
        self->RegisterEventHandlers(*ad);
    });
}

void AdsControl::LoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd = nullptr;
    }
    Log::Info("Loading the rewarded ad.");
    AdRequest request;
    Engine::Ref<AdsControl> self(this);
    const uint64_t load = ++m_rewardedLoad;
    RewardedAd::Load(_reward_id, request, [self, load](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
        if (!self || load != self->m_rewardedLoad) {
            if (ad) ad->Destroy();
            return;
        }
        if (error || !ad) {
            Log::Error("Rewarded ad failed to load an ad with error : " + (error ? error->GetMessage() : std::string()));
            return;
        }
        Log::Info("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
        self->rewardedAd = ad;
        self->RegisterEventHandlers(*ad);
    });
}

void AdsControl::RegisterEventHandlers(InterstitialAd& ad) {
    Engine::Ref<AdsControl> self(this);
    ad.OnAdPaid.Add([](AdValue v) {
        Log::Info("Interstitial ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    });
    ad.OnAdImpressionRecorded.Add([] { Log::Info("Interstitial ad recorded an impression."); });
    ad.OnAdClicked.Add([] { Log::Info("Interstitial ad was clicked."); });
    ad.OnAdFullScreenContentOpened.Add([] { Log::Info("Interstitial ad full screen content opened."); });
    // The stored action runs once, after the ad is gone, whether it closed or never opened.
    auto finish = [self] {
        if (!self) return;
        self->LoadInterstitialAd();
        if (auto action = std::exchange(self->_interstitialCallback, nullptr)) action();
    };
    ad.OnAdFullScreenContentClosed.Add([finish] {
        Log::Info("Interstitial ad full screen content closed.");
        finish();
    });
    ad.OnAdFullScreenContentFailed.Add([finish](AdError e) {
        Log::Error("Interstitial ad failed to open full screen content with error : " + e.GetMessage());
        finish();
    });
}

void AdsControl::RegisterEventHandlers(RewardedAd& ad) {
    Engine::Ref<AdsControl> self(this);
    ad.OnAdPaid.Add([](AdValue v) {
        Log::Info("Rewarded ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    });
    ad.OnAdImpressionRecorded.Add([] { Log::Info("Rewarded ad recorded an impression."); });
    ad.OnAdClicked.Add([] { Log::Info("Rewarded ad was clicked."); });
    ad.OnAdFullScreenContentOpened.Add([] { Log::Info("Rewarded ad full screen content opened."); });
    ad.OnAdFullScreenContentClosed.Add([self] {
        Log::Info("Rewarded ad full screen content closed.");
        if (self) self->LoadRewardedAd();
    });
    ad.OnAdFullScreenContentFailed.Add([self](AdError e) {
        Log::Error("Rewarded ad failed to open full screen content with error : " + e.GetMessage());
        if (self) self->LoadRewardedAd();
    });
}

// ------------------------------------------------------------------ showing

bool AdsControl::InterstitialTimeCheck() const {
    using namespace std::chrono;
    if (_lastShowtime == UtcTime::min()) return true;
    double seconds = duration<double>(UtcNow() - _lastShowtime).count();
    return seconds > kInterstitialInterval;
}

void AdsControl::ShowInterstitial(std::function<void()> action) {
    if (!InterstitialTimeCheck()) {
        if (action) action();
        return;
    }
    if (!interstitialAd || !interstitialAd->IsReady()) {
        LoadInterstitialAd();
        if (action) action();
        Log::Error("Interstitial ad is not ready yet.");
        return;
    }
    Log::Info("Showing interstitial ad.");
    _lastShowtime = UtcNow();
    interstitialAd->Show();
    _interstitialCallback = std::move(action);
}

void AdsControl::ShowRewardedAd(std::function<void()> onCompleted, std::function<void()> onfailed) {
    if (rewardedAd && rewardedAd->IsReady()) {
        rewardedAd->Show([onCompleted](Reward reward) {
            Log::Info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + Text(reward.amount) + ".");
            if (onCompleted) onCompleted();
        });
        return;
    }
    LoadRewardedAd();
    if (onfailed) onfailed();
}

} // namespace Kelvo::Manager

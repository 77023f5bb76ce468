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
// Stream formatting drops trailing zeros: 10.0 becomes "10", where std::to_string would give
// "10.000000".
std::string Text(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
} // namespace

// ------------------------------------------------------------------ start-up and ids

void AdsControl::Initialize() {
    // Must come before the loads in the callback, which use the unit ids filled in here.
    SetupKey();
    // The answer may arrive after this component is gone; the callback tests the ref before
    // touching it.
    Engine::Ref<AdsControl> self(this);
    AdNetwork::Initialize([self](const InitializationStatus&) {
        if (!self) return;
        self->LoadInterstitialAd();
        self->LoadRewardedAd();
    });
    // Keeps the object through scene changes, so that loaded ads and pending answers still have
    // their owner.
    Engine::DontDestroyOnLoad(GetGameObject());
}

void AdsControl::SetupKey() {
    const AdSettings& s = AdNetwork::Settings();
    _isTest = s.testMode;
    // All three unit ids come from one set, so test and publisher units are never mixed.
    const AdUnitIds& units = _isTest ? s.testUnits : s.publisherUnits;
    _app_id = _isTest ? std::string() : s.applicationId;
    _banner_id = units.banner;
    _interstitial_id = units.interstitial;
    _reward_id = units.rewarded;
}

// The system clock is read once; from then on the time advances with the engine's running time, so
// changing the device clock during play does not shorten or stretch the interval between ads. If
// the first call comes 12 s after start at 10:00:12, the start is fixed at 10:00:00, and a call at
// 200 s returns 10:03:20.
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
    // One banner at a time: the old one is destroyed before its pointer is replaced.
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
    // An existing banner is shown again without a new request; without one, LoadBannerAd() creates
    // and loads it.
    if (_bannerView) _bannerView->Show();
    else LoadBannerAd();
}

void AdsControl::HideBanner() {
    // The banner object is kept, which lets ShowBanner() bring it back without loading.
    if (_bannerView) _bannerView->Hide();
}

// ------------------------------------------------------------------ full-screen loads

// The log texts of one full-screen format.
struct AdsControl::LoadTexts {
    // Plain pointers that are copied into the load callback, so the texts must outlive the
    // request. The callers pass string literals, which do.
    const char* loading;
    const char* failed;
    const char* loaded;
};

template <class Ad>
void AdsControl::LoadFullScreen(std::shared_ptr<Ad> AdsControl::*slot, uint64_t AdsControl::*serial,
                                const std::string& unitId, const AdRequest& request, const LoadTexts& texts) {
    // The slot is emptied before the request, so while a load is under way, or after it has
    // failed, the show methods find no ad.
    if (auto& held = this->*slot) {
        held->Destroy();
        held = nullptr;
    }
    Log::Info(texts.loading);
    Engine::Ref<AdsControl> self(this);
    // If a second load starts before the first has answered, they carry 1 and 2. The answer to 1
    // then finds 2 in the counter and gives up its ad, whichever answer arrives first.
    const uint64_t load = ++(this->*serial);
    Ad::Load(unitId, request, [self, slot, serial, load, texts](std::shared_ptr<Ad> ad, std::optional<AdError> error) {
        // A later load supersedes this one: its answer, ad or error, is dropped.
        if (!self || load != (*self).*serial) {
            if (ad) ad->Destroy();
            return;
        }
        // A failure is logged and leaves the slot empty. Nothing is retried here; the next show
        // attempt requests a new ad.
        if (error || !ad) {
            Log::Error(texts.failed + (error ? error->GetMessage() : std::string()));
            return;
        }
        Log::Info(texts.loaded + ad->GetResponseInfo().ToString());
        (*self).*slot = ad;
        self->RegisterEventHandlers(*ad);
    });
}

void AdsControl::LoadInterstitialAd() {
    // Each format passes its own slot and counter, so loading a rewarded ad does not invalidate an
    // interstitial request.
    LoadFullScreen(&AdsControl::interstitialAd, &AdsControl::m_interstitialLoad, _interstitial_id,
                   AdRequest({AdNetwork::Settings().interstitialKeyword}),
                   {"Loading the interstitial ad.", "interstitial ad failed to load an ad with error : ",
                    "Interstitial ad loaded with response : "});
}

void AdsControl::LoadRewardedAd() {
    LoadFullScreen(&AdsControl::rewardedAd, &AdsControl::m_rewardedLoad, _reward_id, AdRequest(),
                   {"Loading the rewarded ad.", "Rewarded ad failed to load an ad with error : ",
                    "Rewarded ad loaded with response : "});
}

namespace {
// The lines both formats log for their events, "Interstitial ad ..." or "Rewarded ad ...";
// `after` runs once the ad has gone, whether it closed or never opened.
void RegisterLogs(FullScreenAd& ad, const std::string& kind, std::function<void()> after) {
    // The handlers stay with the ad after this function has returned, so they capture a copy of
    // kind and not the reference.
    ad.OnAdPaid.Add([kind](AdValue v) {
        Log::Info(kind + " ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    });
    ad.OnAdImpressionRecorded.Add([kind] { Log::Info(kind + " ad recorded an impression."); });
    ad.OnAdClicked.Add([kind] { Log::Info(kind + " ad was clicked."); });
    ad.OnAdFullScreenContentOpened.Add([kind] { Log::Info(kind + " ad full screen content opened."); });
    ad.OnAdFullScreenContentClosed.Add([kind, after] {
        Log::Info(kind + " ad full screen content closed.");
        after();
    });
    ad.OnAdFullScreenContentFailed.Add([kind, after](AdError e) {
        Log::Error(kind + " ad failed to open full screen content with error : " + e.GetMessage());
        after();
    });
}
} // namespace

void AdsControl::RegisterEventHandlers(InterstitialAd& ad) {
    Engine::Ref<AdsControl> self(this);
    // The stored action runs once, after the ad is gone.
    RegisterLogs(ad, "Interstitial", [self] {
        if (!self) return;
        self->LoadInterstitialAd();
        // The member is emptied before the call, so the action runs once, and a new callback
        // stored while it runs is not wiped afterwards.
        if (auto action = std::exchange(self->_interstitialCallback, nullptr)) action();
    });
}

void AdsControl::RegisterEventHandlers(RewardedAd& ad) {
    Engine::Ref<AdsControl> self(this);
    RegisterLogs(ad, "Rewarded", [self] {
        // There is no stored action here: the callbacks of a rewarded ad are handled in
        // ShowRewardedAd(), and this just fetches the next ad.
        if (self) self->LoadRewardedAd();
    });
}

// ------------------------------------------------------------------ showing

bool AdsControl::InterstitialTimeCheck() const {
    using namespace std::chrono;
    // The minimum counts as "none shown yet". It is answered apart, because subtracting it from
    // the present time would overflow the duration.
    if (_lastShowtime == UtcTime::min()) return true;
    double seconds = duration<double>(UtcNow() - _lastShowtime).count();
    // Strictly greater: at exactly kInterstitialInterval seconds the answer is still no.
    return seconds > kInterstitialInterval;
}

void AdsControl::ShowInterstitial(std::function<void()> action) {
    if (!InterstitialTimeCheck()) {
        // Too early for another ad, so the caller's action runs at once and the game goes on
        // without one.
        if (action) action();
        return;
    }
    if (!interstitialAd || !interstitialAd->IsReady()) {
        // Requests an ad for a later attempt; the action does not wait for it.
        LoadInterstitialAd();
        if (action) action();
        Log::Error("Interstitial ad is not ready yet.");
        return;
    }
    Log::Info("Showing interstitial ad.");
    // The interval runs from the moment of showing, not from the closing of the ad.
    _lastShowtime = UtcNow();
    interstitialAd->Show();
    _interstitialCallback = std::move(action);
}

void AdsControl::ShowRewardedAd(std::function<void()> onCompleted, std::function<void()> onfailed) {
    if (rewardedAd && rewardedAd->IsReady()) {
        // onCompleted depends on the reward being reported, not on the ad being closed. onfailed
        // belongs to the path below, where no ad was ready, so an ad closed without a reward calls
        // neither.
        rewardedAd->Show([onCompleted](Reward reward) {
            Log::Info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + Text(reward.amount) + ".");
            if (onCompleted) onCompleted();
        });
        return;
    }
    // Prepares a later attempt; this one is reported as failed without waiting for the load.
    LoadRewardedAd();
    if (onfailed) onfailed();
}

} // namespace Kelvo::Manager

/*
 * Plays the part of an ad network with creatives read from the resources. RequestFill settles each
 * answer at once but parks it in m_pending until its delay has passed; AfterRoutines then posts
 * due answers, advances the card and drains the queue. Present fills the single slot m_card and
 * wires its buttons, and CloseCard or Dismiss empties it again. Events and rewards are posted
 * through Raise, so handlers run from Drain and may load or show ads themselves. Settings and
 * creatives are read on first use and kept.
 */
#include "engine/ads/detail/LocalAdNetwork.h"

#include "engine/ads/AdNetwork.h"
#include "engine/ads/detail/AdViews.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace Engine::Ads::detail {

namespace {
constexpr const char* kCreativesResource = "Ads/HouseAds";
constexpr const char* kSourceName = "Local house ads";

// Unscaled time keeps loads and countdowns running while the game slows or stops its time scale.
double Now() { return Time::UnscaledTimeAsDouble(); }

std::shared_ptr<const Creative> ReadCreative(const nlohmann::json& j) {
    auto c = std::make_shared<Creative>();
    c->id = j.value("id", "");
    c->image = j.value("image", "");
    c->headline = j.value("headline", "");
    c->body = j.value("body", "");
    c->action = j.value("action", "");
    // An accent that is missing or has fewer than three entries leaves the default colour. Entries
    // that are not numbers throw, which LoadCreatives catches.
    if (j.contains("accent") && j["accent"].is_array() && j["accent"].size() >= 3) {
        auto& a = j["accent"];
        c->accent = Color(a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), 1);
    }
    return c;
}

// Shown when the creatives cannot be read: an ad made of text alone.
std::shared_ptr<const Creative> PlainCreative() {
    auto c = std::make_shared<Creative>();
    c->id = "house-plain";
    c->headline = "Voxel Wreck";
    c->body = "Pick a vehicle. Pick a missile. Watch it fall apart.";
    c->action = "Play";
    return c;
}
} // namespace

LocalAdNetwork& LocalAdNetwork::Get() { return Runtime::Current().System<LocalAdNetwork>(); }

const AdSettings& LocalAdNetwork::Settings() {
    if (!m_settings) m_settings = AdSettings::Load();
    return *m_settings;
}

// Read anew for each load and show, so a changed override affects the next one, but not answers
// already waiting.
FillMode LocalAdNetwork::Fill() { return fillOverride ? *fillOverride : Settings().fill; }

void LocalAdNetwork::LoadCreatives() {
    if (m_creativesLoaded) return;
    // Set before reading, so a missing or broken file is reported once and not tried again on
    // every load.
    m_creativesLoaded = true;
    std::string text;
    const std::string file = Resources::FullPath(std::string(kCreativesResource) + ".json");
    if (!Resources::ReadFile(file, text)) {
        Log::Error(std::string("Ads: the house ads ") + kCreativesResource + " are missing; ads show text only");
    } else {
        // Exceptions are turned off for the parse itself, so bad syntax comes back as a discarded
        // value. Wrong types inside a valid document still throw below.
        auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Error(std::string("Ads: the house ads ") + kCreativesResource + " are not a JSON object; ads show text only");
        } else {
            try {
                for (auto& j : doc.value("fullScreen", nlohmann::json::array())) m_fullScreen.push_back(ReadCreative(j));
                for (auto& j : doc.value("banner", nlohmann::json::array())) m_banners.push_back(ReadCreative(j));
            } catch (const nlohmann::json::exception& e) {
                Log::Error(std::string("Ads: the house ads ") + kCreativesResource + " are malformed (" + e.what() +
                           "); ads show text only");
                // Entries read before the bad one are dropped too: if the third of three banners
                // is malformed, both lists fall back to the plain creative.
                m_fullScreen.clear();
                m_banners.clear();
            }
        }
    }
    // Neither list may stay empty, because NextCreative divides by its size.
    if (m_fullScreen.empty()) m_fullScreen.push_back(PlainCreative());
    if (m_banners.empty()) m_banners.push_back(PlainCreative());
}

std::shared_ptr<const Creative> LocalAdNetwork::NextCreative(AdFormat format) {
    LoadCreatives();
    // Takes the creatives in turn: with three of them the indices run 0, 1, 2, 0. Banners and
    // full-screen ads have separate counters, so neither disturbs the other's order.
    if (format == AdFormat::Banner) return m_banners[m_nextBanner++ % m_banners.size()];
    return m_fullScreen[m_nextFullScreen++ % m_fullScreen.size()];
}

AdValue LocalAdNetwork::PaidValue(AdFormat format) {
    // Typical earnings per impression of each format, in micros of a dollar.
    switch (format) {
    case AdFormat::Banner: return AdValue(450, "USD");
    // 5200 micros are 0.0052 USD per impression, or 5.20 USD per thousand.
    case AdFormat::Interstitial: return AdValue(5200, "USD");
    case AdFormat::Rewarded: return AdValue(11800, "USD");
    }
    return AdValue(0, "USD");
}

void LocalAdNetwork::RequestFill(AdFormat format, const std::string& unitId, const AdRequest& request, Answer answer) {
    const AdSettings& s = Settings();
    FillMode mode = Fill();
    double delay = mode == FillMode::Slow ? s.slowLoadDelaySeconds : s.loadDelaySeconds;
    std::shared_ptr<const Creative> creative;
    std::optional<AdError> error;
    ResponseInfo info;
    // Checked before the fill mode, so an empty id is reported as an invalid request even when the
    // mode is no-fill.
    if (unitId.empty()) {
        error = AdError(ErrorCode::kInvalidRequest, "Invalid request: the ad unit id is empty.");
    } else if (mode == FillMode::NoFill) {
        error = AdError(ErrorCode::kNoFill, "No fill: the ad network has no ad for this request.");
    } else {
        // Only a filled request takes a creative and a serial number; failed ones leave no gap in
        // the response ids.
        creative = NextCreative(format);
        info.responseId = "local-" + std::to_string(++m_serial);
        info.adSourceName = kSourceName;
        info.creativeId = creative->id;
    }
    // Errors wait out the same delay as fills. Everything is captured by value, since the answer
    // runs long after this call has returned.
    m_pending.push_back({Now() + delay, [answer = std::move(answer), creative, error, info] { answer(creative, error, info); }});
}

// ------------------------------------------------------------------ cards

Transform* LocalAdNetwork::Overlay() {
    // The canvas is made on first use, and again if the earlier one is gone.
    if (!m_overlay) {
        m_overlay = MakeAdCanvas("AdsOverlay", kFullScreenAdSortingOrder);
        // Above every canvas of the game, whatever order a game canvas takes.
        m_overlay->GetComponent<Canvas>()->m_sortingLayerName = Canvas::kSystemOverlayLayer;
    }
    return m_overlay->GetTransform();
}

Transform* LocalAdNetwork::BannerLayer() {
    if (!m_bannerLayer) m_bannerLayer = MakeAdCanvas("AdsBanner", kBannerSortingOrder);
    return m_bannerLayer->GetTransform();
}

bool LocalAdNetwork::Showing() const { return m_card.has_value(); }

void LocalAdNetwork::Present(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward) {
    if (m_card) {
        Raise(ad, [](FullScreenAd& a) {
            a.OnAdFullScreenContentFailed.Invoke(AdError(ErrorCode::kAlreadyShowing, "Another full-screen ad is already showing."));
        });
        return;
    }
    if (Fill() == FillMode::FailOpen) {
        Raise(ad, [](FullScreenAd& a) {
            a.OnAdFullScreenContentFailed.Invoke(
                AdError(ErrorCode::kFailedToOpen, "The ad could not be opened: the ad network is set to fail-open."));
        });
        return;
    }
    Card card;
    card.ad = ad;
    // The raw pointer is only compared, never followed. Dismiss needs it because the ad's
    // destructor calls it, when the weak pointer can no longer be locked.
    card.key = ad.get();
    card.onReward = std::move(onReward);
    card.shownAt = Now();
    const bool rewarded = ad->Format() == AdFormat::Rewarded;
    CardViews v = BuildCard(Overlay(), ad->m_creative ? *ad->m_creative : *PlainCreative(), rewarded,
                            Settings().IsTestUnit(ad->AdUnitId()));
    card.root = v.root;
    card.close = v.close;
    card.skip = v.skip;
    card.countdown = v.countdown;
    // Clicks arrive in the input step; what they cause is raised through the queue.
    std::weak_ptr<FullScreenAd> w = ad;
    // The weak pointer keeps the card's button from prolonging the ad's life; a click after the ad
    // is gone does nothing.
    v.card->OnClick().Add([this, w] {
        if (auto a = w.lock()) Raise(a, [](FullScreenAd& x) { x.OnAdClicked.Invoke(); });
    });
    v.close->OnClick().Add([this] { CloseCard(); });
    // Skipping is a plain close. The reward comes from Tick alone, so leaving before the countdown
    // ends grants nothing.
    if (v.skip) v.skip->OnClick().Add([this] { CloseCard(); });
    m_card = std::move(card);
    // Writes the first countdown text, "Reward in 5 s", at once; otherwise the label would stay
    // empty until the next AfterRoutines.
    Tick(*m_card);

    Raise(ad, [](FullScreenAd& a) { a.OnAdFullScreenContentOpened.Invoke(); });
    Raise(ad, [](FullScreenAd& a) { a.OnAdImpressionRecorded.Invoke(); });
    AdValue value = PaidValue(ad->Format());
    Raise(ad, [value](FullScreenAd& a) { a.OnAdPaid.Invoke(value); });
}

void LocalAdNetwork::Tick(Card& card) {
    double elapsed = Now() - card.shownAt;
    // The skip button exists on rewarded cards only and so tells the two kinds apart. It is hidden
    // after the reward, not destroyed, so this test still holds then.
    if (card.skip) {  // rewarded
        if (!card.rewarded && elapsed >= FullScreenAd::kRewardCountdown) {
            // Ensures that the reward is granted once, however many frames the card stays open.
            card.rewarded = true;
            if (card.countdown) card.countdown->SetText("Reward earned");
            if (card.skip) card.skip->GetGameObject()->SetActive(false);
            if (card.close) card.close->GetGameObject()->SetActive(true);
            const AdSettings& s = Settings();
            Reward reward(s.rewardType, s.rewardAmount);
            // The reward goes through Raise like an event, so an ad destroyed before the drain no
            // longer gets it.
            if (auto ad = card.ad.lock(); ad && card.onReward)
                Raise(ad, [fn = card.onReward, reward](FullScreenAd&) { fn(reward); });
        } else if (!card.rewarded && card.countdown) {
            // Rounds up, so 4.2 s elapsed shows 1. The small subtraction absorbs rounding noise: a
            // remainder of 3.0000000001 shows 3, not 4. Just before the end the result can reach
            // 0, which the max below turns into 1.
            int left = static_cast<int>(std::ceil(FullScreenAd::kRewardCountdown - elapsed - 1e-9));
            card.countdown->SetText("Reward in " + std::to_string(std::max(left, 1)) + " s");
        }
    } else if (!card.closable && elapsed >= FullScreenAd::kInterstitialCloseDelay) {
        card.closable = true;
        SetCloseActive(card.close.Get(), true);
    }
}

void LocalAdNetwork::CloseCard() {
    if (!m_card) return;
    // The slot is emptied before the event is raised, so a second tap finds no card and a closed
    // handler can show the next ad.
    Card card = std::move(*m_card);
    m_card.reset();
    if (card.root) Destroy(card.root.Get());
    if (auto ad = card.ad.lock()) Raise(ad, [](FullScreenAd& a) { a.OnAdFullScreenContentClosed.Invoke(); });
}

void LocalAdNetwork::Dismiss(const FullScreenAd* ad) {
    // Destroying an ad that is not on screen must leave another ad's card alone.
    if (!m_card || m_card->key != ad) return;
    if (m_card->root) Destroy(m_card->root.Get());
    m_card.reset();
}

// ------------------------------------------------------------------ frame

void LocalAdNetwork::Drain() {
    for (auto& fn : m_queue->Take()) fn();
}

void LocalAdNetwork::AfterRoutines() {
    double now = Now();
    for (size_t i = 0; i < m_pending.size();) {
        // The tolerance lets an answer through in the frame it falls due, even if adding the delay
        // rounded slightly upwards.
        if (m_pending[i].due <= now + 1e-9) {
            // Posted, not called here: a callback that loads another ad would add to m_pending in
            // the middle of this loop.
            Post(std::move(m_pending[i].answer));
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Advances only past entries that stay, since erasing moves the next one into position
            // i.
            ++i;
        }
    }
    if (m_card) {
        if (!m_card->root) m_card.reset();  // its objects went with a runtime teardown
        else Tick(*m_card);
    }
    // Comes last, so answers that fell due and a reward earned in this frame are delivered in this
    // frame.
    Drain();
}

} // namespace Engine::Ads::detail

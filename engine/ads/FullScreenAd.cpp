/*
 * Turns the ad network's answers into ad handles that can be shown once. LoadAd asks
 * LocalAdNetwork for a creative and attaches it to a new ad; Show goes through Present, which
 * checks readiness, marks the ad as used and has the network build the card. Events come back
 * through the network's queue, so handlers run in a later drain and not inside Show.
 */
#include "engine/ads/FullScreenAd.h"

#include "engine/ads/detail/LocalAdNetwork.h"

namespace Engine::Ads {

using detail::LocalAdNetwork;

namespace {
// One load: asks the network and hands the answer over as an ad of type T.
template <class T>
void LoadAd(AdFormat format, const std::string& unitId, const AdRequest& request,
            std::function<void(std::shared_ptr<T>, std::optional<AdError>)> callback) {
    LocalAdNetwork::Get().RequestFill(
        format, unitId, request,
        [unitId, callback = std::move(callback)](std::shared_ptr<const detail::Creative> creative,
                                                 std::optional<AdError> error, ResponseInfo info) {
            // Without a callback nobody could take the ad, so none is made.
            if (!callback) return;
            if (error || !creative) {
                // An error wins over a creative, and an answer with neither becomes kInternal, so
                // the callback gets exactly one of ad and error.
                callback(nullptr, error ? error : AdError(ErrorCode::kInternal, "The ad network gave no answer."));
                return;
            }
            auto ad = std::make_shared<T>(unitId);
            LocalAdNetwork::Attach(*ad, std::move(creative), std::move(info));
            callback(std::move(ad), std::nullopt);
        });
}
} // namespace

FullScreenAd::FullScreenAd(AdFormat format, std::string unitId) : m_format(format), m_unitId(std::move(unitId)) {}

FullScreenAd::~FullScreenAd() {
    // A handle can be released when no runtime is current, so both lookups may come back null.
    if (auto* rt = Runtime::CurrentOrNull())
        if (auto* net = rt->FindSystem<LocalAdNetwork>()) net->Dismiss(this);
}

bool FullScreenAd::IsReady() const { return m_creative && !m_shown && !m_destroyed; }

const std::string& FullScreenAd::Headline() const {
    static const std::string none;
    return m_creative ? m_creative->headline : none;
}

void FullScreenAd::Destroy() {
    if (m_destroyed) return;
    // Set before the handlers are cleared: Raise tests this flag when the queue drains, so events
    // already queued for this ad are dropped.
    m_destroyed = true;
    if (auto* rt = Runtime::CurrentOrNull())
        if (auto* net = rt->FindSystem<LocalAdNetwork>()) net->Dismiss(this);
    OnAdPaid.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdClicked.Clear();
    OnAdFullScreenContentOpened.Clear();
    OnAdFullScreenContentClosed.Clear();
    OnAdFullScreenContentFailed.Clear();
}

void FullScreenAd::Present(std::function<void(Reward)> onReward) {
    LocalAdNetwork& net = LocalAdNetwork::Get();
    // The ad must be owned by a shared_ptr, as LoadAd makes it; otherwise shared_from_this throws.
    auto self = shared_from_this();
    if (!IsReady()) {
        net.Raise(self, [](FullScreenAd& a) {
            a.OnAdFullScreenContentFailed.Invoke(
                AdError(ErrorCode::kNotReady, "The ad is not ready: it was not loaded or was shown already."));
        });
        return;
    }
    // Marked before the network is asked, so a second Show in the same frame already fails as not
    // ready.
    m_shown = true;
    net.Present(self, std::move(onReward));
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback) {
    LoadAd<InterstitialAd>(AdFormat::Interstitial, unitId, request, std::move(callback));
}

void InterstitialAd::Show() { Present(nullptr); }

void RewardedAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback) {
    LoadAd<RewardedAd>(AdFormat::Rewarded, unitId, request, std::move(callback));
}

void RewardedAd::Show(RewardCallback onReward) { Present(std::move(onReward)); }

} // namespace Engine::Ads

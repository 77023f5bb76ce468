#pragma once
// LocalAdNetwork: the ad network behind the ads layer on desktop and in
// tests, a subsystem of the Runtime. It owns the main-thread queue through
// which every callback is delivered, the loads waiting for their answer on
// the game clock, the house-ad creatives, and the one full-screen card
// shown. Runs after the frame's routines: answers due loads, advances the
// shown card, then drains the queue.
#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSettings.h"
#include "engine/ads/AdTypes.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Text;
class Transform;
} // namespace Engine

namespace Engine::Ads::detail {

// One house ad: a picture from the resources and its texts.
struct Creative {
    std::string id;
    std::string image;     // texture resource path; empty: text only
    std::string headline;
    std::string body;
    std::string action;    // the call-to-action button's text
    Color accent{1.0f, 0.79f, 0.24f, 1};
};

class LocalAdNetwork : public Subsystem {
public:
    static LocalAdNetwork& Get();

    const AdSettings& Settings();
    std::optional<FillMode> fillOverride;
    FillMode Fill();
    bool initialized = false;

    // fn runs on the main thread in the next drain.
    void Post(std::function<void()> fn) { m_queue->Post(std::move(fn)); }
    const std::shared_ptr<MainThreadQueue>& Queue() const { return m_queue; }

    using Answer = std::function<void(std::shared_ptr<const Creative>, std::optional<AdError>, ResponseInfo)>;
    // Answers on the main thread after the configured delay: a creative of
    // the format, or an error (no fill, an empty unit id).
    void RequestFill(AdFormat format, const std::string& unitId, const AdRequest& request, Answer answer);
    // Gives a freshly made ad what the network served.
    static void Attach(FullScreenAd& ad, std::shared_ptr<const Creative> creative, ResponseInfo info) {
        ad.m_creative = std::move(creative);
        ad.m_response = std::move(info);
    }
    // The value recorded for one impression of the format.
    static AdValue PaidValue(AdFormat format);

    // Full-screen cards. Present raises opened, impression and paid, or the
    // failure to open; Dismiss takes the ad's card away without an event.
    void Present(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward);
    void Dismiss(const FullScreenAd* ad);
    bool Showing() const;
    // The canvas of banner strips, made on first use.
    Transform* BannerLayer();

    // Raises fn(ad) on the main thread while the ad lives and is not destroyed.
    template <class F>
    void Raise(const std::shared_ptr<FullScreenAd>& ad, F fn) {
        std::weak_ptr<FullScreenAd> w = ad;
        Post([w, fn] {
            if (auto a = w.lock(); a && !a->IsDestroyed()) fn(*a);
        });
    }

    void AfterRoutines() override;

private:
    struct Pending {
        double due;
        std::function<void()> answer;
    };
    struct Card {
        std::weak_ptr<FullScreenAd> ad;
        const FullScreenAd* key = nullptr;
        std::function<void(Reward)> onReward;
        Ref<GameObject> root;
        Ref<Button> close, skip;
        Ref<Text> countdown;
        double shownAt = 0;
        bool closable = false;
        bool rewarded = false;
    };

    void LoadCreatives();
    std::shared_ptr<const Creative> NextCreative(AdFormat format);
    Transform* Overlay();
    void Tick(Card& card);
    void CloseCard();
    void Drain();

    std::optional<AdSettings> m_settings;
    std::vector<std::shared_ptr<const Creative>> m_fullScreen, m_banners;
    bool m_creativesLoaded = false;
    size_t m_nextFullScreen = 0, m_nextBanner = 0;
    uint64_t m_serial = 0;

    std::shared_ptr<MainThreadQueue> m_queue = std::make_shared<MainThreadQueue>();
    std::vector<Pending> m_pending;
    std::optional<Card> m_card;
    Ref<GameObject> m_overlay, m_bannerLayer;
};

} // namespace Engine::Ads::detail

#pragma once
// Banner: a strip ad at an edge of the screen, drawn above the game and its
// own UI and below popups. Make it with std::make_shared (answers to a load
// reach it only while a shared pointer holds it):
//
//   auto banner = std::make_shared<Banner>(unitId, BannerSize::Standard, BannerPosition::Top);
//   banner->Load(AdRequest());   // shows itself once loaded, unless hidden
//
// Standard size is 320 x 50 device points, here 832 x 130 units of a
// 1920 x 1080 screen. Events come on the main thread in the frame loop.
#include "engine/ads/AdTypes.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace Engine {
class GameObject;
}

namespace Engine::Ads {

namespace detail { struct Creative; }

class Banner : public std::enable_shared_from_this<Banner> {
public:
    Banner(std::string adUnitId, BannerSize size, BannerPosition position);
    ~Banner();
    Banner(const Banner&) = delete;
    Banner& operator=(const Banner&) = delete;

    // Asks for an ad; a loaded banner is displayed without a further call,
    // unless Hide() came first. A new load replaces the one under way.
    void Load(const AdRequest& request);
    void Show();
    void Hide();
    // Takes the strip off the screen for good; later calls do nothing.
    void Destroy();

    bool IsLoaded() const { return m_creative != nullptr; }
    bool IsVisible() const;
    bool IsDestroyed() const { return m_destroyed; }
    const std::string& AdUnitId() const { return m_unitId; }
    BannerPosition Position() const { return m_position; }
    const ResponseInfo& GetResponseInfo() const { return m_response; }
    // The strip's object ("AdsBanner/Banner"), or null while nothing is drawn.
    GameObject* View() const;

    Event<> OnBannerAdLoaded;
    Event<AdError> OnBannerAdLoadFailed;
    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;

private:
    void Display();
    std::string m_unitId;
    BannerSize m_size;
    BannerPosition m_position;
    ResponseInfo m_response;
    std::shared_ptr<const detail::Creative> m_creative;
    Ref<GameObject> m_view;
    uint64_t m_loadSerial = 0;
    bool m_hidden = false;
    bool m_destroyed = false;
    bool m_impressionDone = false;
};

} // namespace Engine::Ads

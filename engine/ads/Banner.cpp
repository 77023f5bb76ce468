/*
 * Loads a banner ad, draws it as a strip and raises its events. Load asks the local network for a
 * creative; the answer stores it and calls Display, which builds the strip if needed and makes it
 * active. Clicks, impressions and paid values are posted through Raise, while the load events are
 * raised directly in the answer. Callbacks hold weak pointers, so a pending one does not keep the
 * banner alive.
 */
#include "engine/ads/Banner.h"

#include "engine/ads/detail/AdViews.h"
#include "engine/ads/detail/LocalAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace Engine::Ads {

using detail::LocalAdNetwork;

namespace {
// Raises fn(banner) on the main thread while the banner lives and is not destroyed.
template <class F>
void Raise(const std::weak_ptr<Banner>& w, F fn) {
    LocalAdNetwork::Get().Post([w, fn] {
        if (auto b = w.lock(); b && !b->IsDestroyed()) fn(*b);
    });
}
} // namespace

Banner::Banner(std::string unitId, BannerSize size, BannerPosition position)
    : m_unitId(std::move(unitId)), m_size(size), m_position(position) {}

Banner::~Banner() {
    // The banner may outlive the Runtime its strip belonged to, so the strip is destroyed only
    // while a Runtime is current.
    if (m_view && Runtime::CurrentOrNull()) Engine::Destroy(m_view.Get());
}

void Banner::Load(const AdRequest& request) {
    if (m_destroyed) return;
    // Each load takes a new number. If loads 1 and 2 are both pending, the answer to 1 finds
    // m_loadSerial at 2 and is dropped.
    const uint64_t serial = ++m_loadSerial;
    std::weak_ptr<Banner> w = weak_from_this();
    LocalAdNetwork::Get().RequestFill(
        AdFormat::Banner, m_unitId, request,
        [w, serial](std::shared_ptr<const detail::Creative> creative, std::optional<AdError> error, ResponseInfo info) {
            auto b = w.lock();
            if (!b || b->m_destroyed || serial != b->m_loadSerial) return;  // gone, or a newer load is under way
            // A failed load returns before touching the creative or the strip, so an ad that is
            // already displayed stays.
            if (error || !creative) {
                b->OnBannerAdLoadFailed.Invoke(error ? *error : AdError(ErrorCode::kInternal, "No answer."));
                return;
            }
            b->m_creative = std::move(creative);
            b->m_response = std::move(info);
            b->m_impressionDone = false;
            if (b->m_view) {  // a new creative: the strip is made again
                Engine::Destroy(b->m_view.Get());
                b->m_view = nullptr;
            }
            b->OnBannerAdLoaded.Invoke();
            // Checked after the event because a handler may have called Hide or Destroy; Destroy
            // clears m_creative, which Display dereferences.
            if (!b->m_hidden && !b->m_destroyed) b->Display();
        });
}

void Banner::Display() {
    LocalAdNetwork& net = LocalAdNetwork::Get();
    if (!m_view) {
        GameObject* strip = detail::BuildBannerStrip(net.BannerLayer(), *m_creative, m_position,
                                                      net.Settings().IsTestUnit(m_unitId));
        std::weak_ptr<Banner> w = weak_from_this();
        strip->GetComponent<Button>()->OnClick().Add([w] { Raise(w, [](Banner& b) { b.OnAdClicked.Invoke(); }); });
        m_view = strip;
    }
    m_view->SetActive(true);
    // Counts one impression per creative: hiding and showing again raises nothing new, and only a
    // successful load resets the flag.
    if (!m_impressionDone) {
        m_impressionDone = true;
        std::weak_ptr<Banner> w = weak_from_this();
        Raise(w, [](Banner& b) { b.OnAdImpressionRecorded.Invoke(); });
        AdValue value = LocalAdNetwork::PaidValue(AdFormat::Banner);
        Raise(w, [value](Banner& b) { b.OnAdPaid.Invoke(value); });
    }
}

void Banner::Show() {
    if (m_destroyed) return;
    m_hidden = false;
    if (m_creative) Display();
}

void Banner::Hide() {
    if (m_destroyed) return;
    m_hidden = true;
    if (m_view) m_view->SetActive(false);
}

void Banner::Destroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    if (m_view) Engine::Destroy(m_view.Get());
    m_view = nullptr;
    m_creative = nullptr;
    OnBannerAdLoaded.Clear();
    OnBannerAdLoadFailed.Clear();
    OnAdPaid.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdClicked.Clear();
}

bool Banner::IsVisible() const { return m_view && m_view->ActiveInHierarchy(); }
GameObject* Banner::View() const { return m_view.Get(); }

} // namespace Engine::Ads

/*
 * Forwards the static ads calls to the current LocalAdNetwork and implements the locked queue that
 * carries functions from other threads to the main thread. Initialization goes through the same
 * posting path, so its callback runs after Initialize has returned.
 */
#include "engine/ads/AdNetwork.h"

#include "engine/ads/detail/LocalAdNetwork.h"

#include <utility>

namespace Engine::Ads {

using detail::LocalAdNetwork;

void AdNetwork::Initialize(InitCallback onInitialized) {
    LocalAdNetwork& net = LocalAdNetwork::Get();
    net.Settings();  // a bad configuration is reported at start-up, not at the first ad
    net.Post([onInitialized = std::move(onInitialized)] {
        LocalAdNetwork& n = LocalAdNetwork::Get();
        // Set inside the posted function, so IsInitialized() stays false until the queue has run,
        // even right after Initialize().
        n.initialized = true;
        InitializationStatus status;
        status.ready = true;
        status.adapterName = "LocalAdNetwork";
        if (onInitialized) onInitialized(status);
    });
}

bool AdNetwork::IsInitialized() { return LocalAdNetwork::Get().initialized; }
const AdSettings& AdNetwork::Settings() { return LocalAdNetwork::Get().Settings(); }
void AdNetwork::SetFillOverride(std::optional<FillMode> mode) { LocalAdNetwork::Get().fillOverride = mode; }
FillMode AdNetwork::Fill() { return LocalAdNetwork::Get().Fill(); }
void AdNetwork::PostToMainThread(std::function<void()> fn) { LocalAdNetwork::Get().Post(std::move(fn)); }
std::shared_ptr<MainThreadQueue> AdNetwork::MainThread() { return LocalAdNetwork::Get().Queue(); }

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.push_back(std::move(fn));
}

std::vector<std::function<void()>> MainThreadQueue::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Moves the whole batch out and leaves an empty list. The lock ends with this call, so a taken
    // function can post again without deadlock; its post joins the next batch.
    return std::exchange(m_items, {});
}
bool AdNetwork::IsShowingFullScreenAd() { return LocalAdNetwork::Get().Showing(); }

} // namespace Engine::Ads

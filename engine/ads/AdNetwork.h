#pragma once
// AdNetwork: the entry of the ads layer, shaped like a mobile ads SDK. On
// desktop and in tests a local ad network of our own stands behind it: it
// makes no network traffic, serves house ads from the resources ("Ads/"),
// answers loads after a delay on the game clock and draws the ads through
// the engine's UI. A platform SDK would stand behind the same calls.
//
// Threading: call from the main thread. Every callback and event of this
// layer reaches the caller on the main thread in the frame loop (after the
// routines of the frame), never inside the call that asked for it; work done
// on other threads hands its results back through a MainThreadQueue.
// State belongs to the current Runtime.
#include "engine/ads/AdSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Ads {

// Sorting orders of the canvases the ads are drawn on. Full-screen ads are
// on the system overlay layer, above every other canvas whatever its order,
// so that they cover and shield everything; the banner lies above the
// game's own UI and below popups (the framework's popup canvas is 32767;
// equal orders put the later-enabled canvas on top, and the banner's comes
// after the game's).
inline constexpr int32_t kFullScreenAdSortingOrder = 40000;
inline constexpr int32_t kBannerSortingOrder = 32766;

struct InitializationStatus {
    bool ready = false;
    std::string adapterName;  // who serves the ads
};

// What other threads hand to the main thread: posting is safe from any
// thread; the frame loop runs the posted functions in posting order.
class MainThreadQueue {
public:
    void Post(std::function<void()> fn);
    // The functions posted so far, in order (the frame loop takes them).
    std::vector<std::function<void()>> Take();

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_items;  // guarded by m_mutex
};

class AdNetwork {
public:
    using InitCallback = std::function<void(const InitializationStatus&)>;

    // Starts the network; onInitialized runs on a later frame. Calling it
    // again only reports the status again.
    static void Initialize(InitCallback onInitialized);
    static bool IsInitialized();

    // The configuration (read once per Runtime from "Properties/Ads").
    static const AdSettings& Settings();
    // Replaces the configured fill behaviour (the command line's --ads);
    // nullopt returns to the configured one.
    static void SetFillOverride(std::optional<FillMode> mode);
    static FillMode Fill();

    // The queue of this Runtime's frame loop; ask on the main thread, then
    // hand it to the threads that post to it.
    static std::shared_ptr<MainThreadQueue> MainThread();
    // MainThread()->Post(fn), from the main thread.
    static void PostToMainThread(std::function<void()> fn);

    // A full-screen ad is on the screen.
    static bool IsShowingFullScreenAd();
};

} // namespace Engine::Ads

#pragma once
// MNotificationManager: the framework's notification centre. Observers
// register for a message number; Post calls each of them, in registration
// order, with the sender and the user data. Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace M {

enum class MMessage : int32_t {
    M_APPLICATION_PAUSE = 100,
    M_APPLICATION_RESUME = 101,
    M_APPLICATION_LEVEL_LOADED = 102,
    M_APPLICATION_FIXED_UPDATE = 103,
    M_APPLICATION_QUIT = 110,
    M_RESOLUTION_CHANGED = 120,
    M_POPUP_OPEN = 200,
    M_POPUP_CLOSE = 201,
};

class MNotificationManager {
public:
    struct Notification {
        MMessage message;
        const void* sender = nullptr;
        const void* receiver = nullptr;  // nullptr: anyone
        std::any userData;
    };
    using Observer = std::function<void(const Notification&)>;

    // Returns a token for RemoveObserver.
    static uint64_t AddObserver(MMessage message, Observer observer);
    static void RemoveObserver(uint64_t token);
    static void RemoveAllObservers();
    static void Post(MMessage message, const void* sender, const void* receiver = nullptr, std::any userData = {});

private:
    struct Entry { uint64_t token; MMessage message; Observer observer; };
    inline static std::vector<Entry> _observers;
    inline static uint64_t _nextToken = 1;
};

} // namespace M

/*
 * Keeps the observers in one static list of token, message and callback, which Post scans for
 * matching messages.
 */
#include "framework/ui/MNotificationManager.h"

#include <algorithm>

namespace M {

uint64_t MNotificationManager::AddObserver(MMessage message, Observer observer) {
    // Tokens count up from 1 and are not reused, so removing a stale one does nothing.
    uint64_t token = _nextToken++;
    _observers.push_back({token, message, std::move(observer)});
    return token;
}

void MNotificationManager::RemoveObserver(uint64_t token) {
    std::erase_if(_observers, [&](const Entry& e) { return e.token == token; });
}

void MNotificationManager::RemoveAllObservers() { _observers.clear(); }

void MNotificationManager::Post(MMessage message, const void* sender, const void* receiver, std::any userData) {
    Notification n{message, sender, receiver, std::move(userData)};
    // A copy: observers may add or remove observers while being called.
    std::vector<Entry> now = _observers;
    // An observer removed during this loop is still called by it, and one added waits for the next
    // Post. The receiver is passed along, not used as a filter.
    for (const Entry& e : now)
        if (e.message == message) e.observer(n);
}

} // namespace M

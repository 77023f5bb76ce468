#pragma once
// Event<Args...>: a list of handlers called in the order they were added.
// Add returns a token that detaches the handler again. A handler may add or
// remove handlers (itself included) while the event is being raised: the
// raise works on the list as it was when it began, and skips handlers
// removed in the meantime. Not copied with components (reflection ignores it).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Add(Handler h) {
        if (!h) return 0;
        Token t = m_next++;
        m_handlers.push_back({t, std::make_shared<Handler>(std::move(h))});
        return t;
    }
    // Detaching an unknown or spent token does nothing.
    void Remove(Token t) {
        std::erase_if(m_handlers, [t](const Entry& e) { return e.token == t; });
    }
    void Clear() { m_handlers.clear(); }
    size_t Count() const { return m_handlers.size(); }

    void Invoke(Args... args) const {
        auto snapshot = m_handlers;
        for (auto& e : snapshot) {
            bool still = false;
            for (auto& cur : m_handlers)
                if (cur.token == e.token) { still = true; break; }
            if (still) (*e.fn)(args...);
        }
    }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Handler> fn;
    };
    std::vector<Entry> m_handlers;
    Token m_next = 1;
};

} // namespace Engine

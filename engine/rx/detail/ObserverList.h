#pragma once
// The observers of one source, in subscription order. Internal to engine/rx.
// Removal by the handle that Add returns; the handle holds the list weakly,
// so it may outlive the source.
#include "engine/rx/Disposable.h"
#include "engine/rx/Observer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine::detail {

template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
public:
    Disposable Add(const Observer<T>& o) {
        uint64_t id = m_nextId++;
        m_items.emplace_back(id, o);
        std::weak_ptr<ObserverList> w = this->shared_from_this();
        return Disposable([w, id] {
            if (auto l = w.lock())
                std::erase_if(l->m_items, [id](const auto& p) { return p.first == id; });
        });
    }
    // A copy, so that handlers may subscribe and dispose while it is walked.
    std::vector<Observer<T>> Snapshot() const {
        std::vector<Observer<T>> v;
        v.reserve(m_items.size());
        for (auto& p : m_items) v.push_back(p.second);
        return v;
    }
    bool Empty() const { return m_items.empty(); }
    size_t Size() const { return m_items.size(); }

private:
    std::vector<std::pair<uint64_t, Observer<T>>> m_items;
    uint64_t m_nextId = 1;
};

} // namespace Engine::detail

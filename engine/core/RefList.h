#pragma once
// RefList<T>: an ordered list of weak handles without repeats, for the
// registries of subsystems (enabled gestures, canvases, ...). Destroyed
// targets drop out when the list is next changed or copied with Live().
#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

namespace Engine {

template <class T>
class RefList {
public:
    // False when it is already listed.
    bool Add(T* p) {
        for (auto& r : m_refs)
            if (r.Get() == p) return false;
        m_refs.emplace_back(p);
        return true;
    }
    void Remove(T* p) {
        std::erase_if(m_refs, [p](const Ref<T>& r) { return !r || r.Get() == p; });
    }
    // The living targets in the order added; a copy, so the list may change meanwhile.
    std::vector<T*> Live() const {
        std::vector<T*> out;
        for (auto& r : m_refs)
            if (T* p = r.Get()) out.push_back(p);
        return out;
    }

private:
    std::vector<Ref<T>> m_refs;
};

} // namespace Engine

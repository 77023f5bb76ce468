#pragma once
// VoxelMap: the cell map of a voxelization run, VoxelInt3 → VoxelData.
// It enumerates cells in the order they were first created; removing a cell
// leaves the order of the others unchanged. Lookups are open addressing on a
// well-mixed key (the VoxelInt3 hash itself clusters badly), so the order
// and the contents are those of a map keyed by VoxelInt3 while a sample
// costs one probe in the common case. Entries live in one vector: pointers
// to VoxelData stay valid until the next insertion. Each slot holds its
// key next to the entry index, so a probe (a miss above all, as for an
// absent neighbour) never reads the large entries themselves.
#include "voxels/VoxelData.h"
#include "voxels/VoxelInt3.h"

#include <cstdint>
#include <vector>

namespace MVoxels {

class VoxelMap {
public:
    // Aligned so that the key and the per-sample fields of its data sit in
    // one cache line.
    struct alignas(64) Entry {
        VoxelInt3 key;
        VoxelData data;
        bool alive = true;
    };

    VoxelMap() { Rehash(64); }

    size_t Size() const { return m_alive; }
    bool Empty() const { return m_alive == 0; }
    void Clear() { m_entries.clear(); m_alive = 0; Rehash(64); }
    void Reserve(size_t n) { m_entries.reserve(n); if (n * 2 > m_slots.size()) Rehash(n * 2); }

    VoxelData* Find(const VoxelInt3& k) {
        int32_t i = FindIndex(k);
        return i < 0 ? nullptr : &m_entries[static_cast<size_t>(i)].data;
    }
    const VoxelData* Find(const VoxelInt3& k) const { return const_cast<VoxelMap*>(this)->Find(k); }
    bool Contains(const VoxelInt3& k) const { return const_cast<VoxelMap*>(this)->FindIndex(k) >= 0; }

    // The index of the entry for k, made (default VoxelData) when missing.
    // `created` tells which.
    int32_t FindOrAdd(const VoxelInt3& k, bool& created) {
        if ((m_used + 1) * 2 > m_slots.size()) Rehash(m_slots.size() * 2);
        size_t mask = m_slots.size() - 1;
        size_t s = Mix(k) & mask;
        while (true) {
            const Slot& slot = m_slots[s];
            if (slot.index == kEmpty) break;
            if (slot.index >= 0 && slot.key == k) { created = false; return slot.index; }
            s = (s + 1) & mask;
        }
        int32_t idx = static_cast<int32_t>(m_entries.size());
        m_entries.push_back(Entry{k, VoxelData{}, true});
        m_slots[s] = Slot{k, idx};
        ++m_used;
        ++m_alive;
        created = true;
        return idx;
    }

    bool Remove(const VoxelInt3& k) {
        size_t mask = m_slots.size() - 1;
        size_t s = Mix(k) & mask;
        while (true) {
            Slot& slot = m_slots[s];
            if (slot.index == kEmpty) return false;
            if (slot.index >= 0 && slot.key == k) {
                const int32_t v = slot.index;
                slot.index = kTomb;
                m_entries[static_cast<size_t>(v)].alive = false;
                --m_alive;
                return true;
            }
            s = (s + 1) & mask;
        }
    }

    Entry& At(int32_t index) { return m_entries[static_cast<size_t>(index)]; }
    // Every entry ever created, in creation order; skip those not alive.
    std::vector<Entry>& Entries() { return m_entries; }
    const std::vector<Entry>& Entries() const { return m_entries; }

    template <class F> void ForEach(F&& f) {
        for (auto& e : m_entries)
            if (e.alive) f(e.key, e.data);
    }
    template <class F> void ForEach(F&& f) const {
        for (auto& e : m_entries)
            if (e.alive) f(e.key, e.data);
    }

private:
    static constexpr int32_t kEmpty = -1;
    static constexpr int32_t kTomb = -2;

    static size_t Mix(const VoxelInt3& k) {
        uint64_t h = static_cast<uint32_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint32_t>(k.y) * 0xC2B2AE3D27D4EB4Full;
        h ^= static_cast<uint32_t>(k.z) * 0x165667B19E3779F9ull;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<size_t>(h);
    }

    int32_t FindIndex(const VoxelInt3& k) {
        size_t mask = m_slots.size() - 1;
        size_t s = Mix(k) & mask;
        while (true) {
            const Slot& slot = m_slots[s];
            if (slot.index == kEmpty) return -1;
            if (slot.index >= 0 && slot.key == k) return slot.index;
            s = (s + 1) & mask;
        }
    }

    void Rehash(size_t want) {
        size_t n = 64;
        while (n < want) n <<= 1;
        m_slots.assign(n, Slot{});
        m_used = 0;
        size_t mask = n - 1;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (!m_entries[i].alive) continue;
            size_t s = Mix(m_entries[i].key) & mask;
            while (m_slots[s].index != kEmpty) s = (s + 1) & mask;
            m_slots[s] = Slot{m_entries[i].key, static_cast<int32_t>(i)};
            ++m_used;
        }
    }

    std::vector<Entry> m_entries;
    struct Slot {
        VoxelInt3 key{};
        int32_t index = kEmpty;
    };
    std::vector<Slot> m_slots;
    size_t m_used = 0;   // slots not empty, tombstones included, so probes always end
    size_t m_alive = 0;
};

} // namespace MVoxels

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
//
// A run that knows its grid can also hand the map the box of keys it will
// mostly use (UseBox): keys inside it are found through a two-level index
// of 8x8x8 bricks instead of the hash, so that neighbouring cells are looked
// up in neighbouring memory (a million-cell grid would otherwise miss the
// cache on nearly every look-up). Keys outside the box still use the hash;
// order and contents are the same either way.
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
    void Clear() {
        m_entries.clear();
        m_alive = 0;
        m_box = false;
        m_top.clear();
        m_bricks.clear();
        Rehash(64);
    }

    // Serves the keys lo .. lo + size - 1 (per axis) from the brick index.
    // Only while the map is empty; a box of more than 2^21 bricks is declined.
    bool UseBox(const VoxelInt3& lo, const VoxelInt3& size) {
        if (!m_entries.empty() || size.x <= 0 || size.y <= 0 || size.z <= 0) return false;
        const int64_t bx = (int64_t{size.x} + 7) / 8, by = (int64_t{size.y} + 7) / 8, bz = (int64_t{size.z} + 7) / 8;
        if (bx * by * bz > (int64_t{1} << 21)) return false;
        m_box = true;
        m_lo = lo;
        m_size = size;
        m_bx = static_cast<int32_t>(bx);
        m_by = static_cast<int32_t>(by);
        m_top.assign(static_cast<size_t>(bx * by * bz), kEmpty);
        m_bricks.clear();
        return true;
    }
    // Room for n cells (the hash grows only for keys outside the box, if any).
    void Reserve(size_t n) {
        m_entries.reserve(n);
        if (!m_box && n * 2 > m_slots.size()) Rehash(n * 2);
    }

    VoxelData* Find(const VoxelInt3& k) {
        int32_t i = FindIndex(k);
        return i < 0 ? nullptr : &m_entries[static_cast<size_t>(i)].data;
    }
    const VoxelData* Find(const VoxelInt3& k) const { return const_cast<VoxelMap*>(this)->Find(k); }
    bool Contains(const VoxelInt3& k) const { return const_cast<VoxelMap*>(this)->FindIndex(k) >= 0; }

    // The index of the entry for k, made (default VoxelData) when missing.
    // `created` tells which.
#if defined(__GNUC__)
    __attribute__((always_inline))
#endif
    int32_t FindOrAdd(const VoxelInt3& k, bool& created) {
        // The common case, a cell that exists in the box, stays inline.
        if (InBox(k)) {
            const int32_t brick = m_top[TopIndex(k)];
            if (brick >= 0) {
                const int32_t cell = m_bricks[BrickIndex(brick, k)];
                if (cell >= 0) { created = false; return cell; }
            }
        }
        return FindOrAddSlow(k, created);
    }

    bool Remove(const VoxelInt3& k) {
        if (InBox(k)) {
            int32_t* cell = BoxCell(k, false);
            if (!cell || *cell < 0) return false;
            m_entries[static_cast<size_t>(*cell)].alive = false;
            *cell = kEmpty;
            --m_alive;
            return true;
        }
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
        if (InBox(k)) {
            const int32_t* cell = BoxCell(k, false);
            return cell ? *cell : -1;
        }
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
            if (!m_entries[i].alive || InBox(m_entries[i].key)) continue;
            size_t s = Mix(m_entries[i].key) & mask;
            while (m_slots[s].index != kEmpty) s = (s + 1) & mask;
            m_slots[s] = Slot{m_entries[i].key, static_cast<int32_t>(i)};
            ++m_used;
        }
    }

    int32_t FindOrAddSlow(const VoxelInt3& k, bool& created) {
        if (InBox(k)) {
            int32_t* slot = BoxCell(k, true);
            if (*slot >= 0) { created = false; return *slot; }
            *slot = Append(k);
            created = true;
            return *slot;
        }
        if ((m_used + 1) * 2 > m_slots.size()) Rehash(m_slots.size() * 2);
        size_t mask = m_slots.size() - 1;
        size_t s = Mix(k) & mask;
        while (true) {
            const Slot& slot = m_slots[s];
            if (slot.index == kEmpty) break;
            if (slot.index >= 0 && slot.key == k) { created = false; return slot.index; }
            s = (s + 1) & mask;
        }
        const int32_t idx = Append(k);
        m_slots[s] = Slot{k, idx};
        ++m_used;
        created = true;
        return idx;
    }

    int32_t Append(const VoxelInt3& k) {
        const int32_t idx = static_cast<int32_t>(m_entries.size());
        m_entries.push_back(Entry{k, VoxelData{}, true});
        ++m_alive;
        return idx;
    }

    bool InBox(const VoxelInt3& k) const {
        return m_box && static_cast<uint32_t>(k.x - m_lo.x) < static_cast<uint32_t>(m_size.x) &&
               static_cast<uint32_t>(k.y - m_lo.y) < static_cast<uint32_t>(m_size.y) &&
               static_cast<uint32_t>(k.z - m_lo.z) < static_cast<uint32_t>(m_size.z);
    }

    // The index slot of a key in the box (kEmpty when there is no cell), or
    // null when the key is outside the box or, unless `make`, its brick is
    // not there yet.
    int32_t* BoxCell(const VoxelInt3& k, bool make) {
        if (!InBox(k)) return nullptr;
        int32_t& brick = m_top[TopIndex(k)];
        if (brick < 0) {
            if (!make) return nullptr;
            brick = static_cast<int32_t>(m_bricks.size() / kBrickCells);
            m_bricks.resize(m_bricks.size() + kBrickCells, kEmpty);
        }
        return &m_bricks[BrickIndex(brick, k)];
    }
    // Where a key's brick number lies in m_top, and its cell in m_bricks
    // (keys in the box). A brick spans 8 consecutive values per axis, whose
    // low three bits all differ, so the key's own low bits place it.
    size_t TopIndex(const VoxelInt3& k) const {
        const uint32_t x = static_cast<uint32_t>(k.x - m_lo.x) >> 3, y = static_cast<uint32_t>(k.y - m_lo.y) >> 3,
                       z = static_cast<uint32_t>(k.z - m_lo.z) >> 3;
        return (static_cast<size_t>(z) * static_cast<size_t>(m_by) + y) * static_cast<size_t>(m_bx) + x;
    }
    static size_t BrickIndex(int32_t brick, const VoxelInt3& k) {
        return static_cast<size_t>(brick) * kBrickCells +
               static_cast<size_t>(((k.z & 7) << 6) | ((k.y & 7) << 3) | (k.x & 7));
    }

    static constexpr size_t kBrickCells = 512;

    std::vector<Entry> m_entries;
    // The brick index: m_top holds, per 8x8x8 brick of the box, its number
    // in m_bricks (or kEmpty); each brick holds 512 entry indices.
    bool m_box = false;
    VoxelInt3 m_lo{}, m_size{};
    int32_t m_bx = 0, m_by = 0;
    std::vector<int32_t> m_top;
    std::vector<int32_t> m_bricks;
    struct Slot {
        VoxelInt3 key{};
        int32_t index = kEmpty;
    };
    std::vector<Slot> m_slots;
    size_t m_used = 0;   // slots not empty, tombstones included, so probes always end
    size_t m_alive = 0;
};

} // namespace MVoxels

#pragma once
// Where a box sits among boxes of its kind, for the hidden-cube test.
//
// Boxes of one orientation and size form a group. Within a group, boxes
// whose centres (in box-size units along the box's own axes) differ by
// whole numbers lie on one lattice; the lattice's origin is taken from the
// boxes themselves, not from whichever came first, so a box off the lattice
// of its neighbours (a stray one, or a voxel nudged by a fraction of its
// size so that a crack shows) neither hides nor is hidden, whatever order
// the boxes come in.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <vector>

namespace Engine::detail {

struct CellKey {
    uint64_t lattice = 0;  // never 0 for a real cell
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const CellKey&) const = default;
    CellKey Offset(int dx, int dy, int dz) const { return {lattice, x + dx, y + dy, z + dz}; }
};

// True when every vertex of the mesh is a corner of its bounds: such a box
// drawn on a lattice fills its cell exactly, so six neighbours hide it.
bool IsBoxMesh(const Mesh& m);

// The group (orientation and size, never 0) of a box mesh with these local
// bounds drawn with this world matrix, and its centre in box-size units
// along its own axes; false when the box has no lattice (mirrored, flat,
// too far out).
bool MeasureBox(const Matrix4x4& model, const Bounds& meshBounds, uint64_t& group, glm::dvec3& position);

// The lattice of origin `origin` (an index into the group's origins) in a group.
uint64_t LatticeOf(uint64_t group, int origin);

// Open-addressing map from cells (or groups, as cells at 0, 0, 0) to a
// value. Removal shifts entries back instead of leaving tombstones, so boxes
// that move every frame never make it grow; it allocates only when it grows.
template <class V>
class CellMap {
public:
    CellMap() { m_slots.assign(64, Entry{}); }
    size_t Size() const { return m_size; }
    // The value of a key, or null when it has none.
    V* Find(const CellKey& k) {
        size_t mask = m_slots.size() - 1;
        for (size_t i = Home(k);; i = (i + 1) & mask) {
            Entry& e = m_slots[i];
            if (e.key.lattice == 0) return nullptr;
            if (e.key == k) return &e.value;
        }
    }
    bool Contains(const CellKey& k) { return Find(k) != nullptr; }
    // The value of a key, made from `made` when missing.
    V& At(const CellKey& k, const V& made) {
        if ((m_size + 1) * 2 > m_slots.size()) Grow();
        size_t mask = m_slots.size() - 1;
        for (size_t i = Home(k);; i = (i + 1) & mask) {
            Entry& e = m_slots[i];
            if (e.key == k) return e.value;
            if (e.key.lattice == 0) {
                e.key = k;
                e.value = made;
                ++m_size;
                return e.value;
            }
        }
    }
    void Erase(const CellKey& k) {
        size_t mask = m_slots.size() - 1;
        size_t i = Home(k);
        for (;; i = (i + 1) & mask) {
            if (m_slots[i].key.lattice == 0) return;
            if (m_slots[i].key == k) break;
        }
        // Move later entries of the probe run back into the hole: entry j
        // may fill the hole at i when its home is not in (i, j].
        for (size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
            if (m_slots[j].key.lattice == 0) break;
            size_t home = Home(m_slots[j].key);
            bool between = i < j ? (home > i && home <= j) : (home > i || home <= j);
            if (between) continue;
            m_slots[i] = m_slots[j];
            i = j;
        }
        m_slots[i] = Entry{};
        --m_size;
    }

private:
    struct Entry {
        CellKey key;
        V value{};
    };
    size_t Home(const CellKey& k) const {
        uint64_t h = k.lattice;
        h = (h ^ static_cast<uint32_t>(k.x)) * 0x9E3779B97F4A7C15ull;
        h = (h ^ static_cast<uint32_t>(k.y)) * 0x9E3779B97F4A7C15ull;
        h = (h ^ static_cast<uint32_t>(k.z)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
    }
    void Grow() {
        std::vector<Entry> old;
        old.swap(m_slots);
        m_slots.assign(old.size() * 2, Entry{});
        m_size = 0;
        for (const Entry& e : old)
            if (e.key.lattice != 0) At(e.key, e.value);
    }
    std::vector<Entry> m_slots;
    size_t m_size = 0;
};

} // namespace Engine::detail

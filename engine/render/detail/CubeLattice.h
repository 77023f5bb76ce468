#pragma once
// Where a box sits among boxes of its kind, for the hidden-cube test.
//
// Boxes of one orientation, size and offset lie on one lattice: their
// centres, in box-size units along the box's own axes, differ by whole
// numbers. The offset (the fractional part of that position, to a
// thousandth of a box) is part of the lattice, so a box off the lattice of
// its neighbours — a stray one, or a voxel nudged by a fraction of its size
// so that a crack shows — is on a lattice of its own: it neither hides nor
// is hidden, whatever order the boxes come in.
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

// The cell of a box mesh with these local bounds drawn with this world
// matrix; false when the box has no lattice (mirrored, flat, too far out).
bool PlaceBox(const Matrix4x4& model, const Bounds& meshBounds, CellKey& out);

// Open-addressing map from cells to the head of a list of the boxes in it
// (an index into the caller's slots). Removal shifts entries back instead of
// leaving tombstones, so boxes that move every frame never make it grow;
// it allocates only when it grows.
class CellMap {
public:
    CellMap() { m_slots.assign(64, Entry{}); }
    size_t Size() const { return m_size; }
    // The list head of a cell, or null when the cell is empty.
    int32_t* Find(const CellKey& k);
    bool Contains(const CellKey& k) { return Find(k) != nullptr; }
    // The list head of a cell, made (-1) when missing.
    int32_t& At(const CellKey& k);
    void Erase(const CellKey& k);

private:
    struct Entry {
        CellKey key;
        int32_t head = -1;
    };
    size_t Home(const CellKey& k) const;
    void Grow();
    std::vector<Entry> m_slots;
    size_t m_size = 0;
};

} // namespace Engine::detail

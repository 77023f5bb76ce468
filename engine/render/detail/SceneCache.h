#pragma once
// What the render front end keeps per renderer between frames: the world
// matrix, bounds, lattice cell and hidden state, worked out again only for
// a renderer whose transform, parent, mesh, materials or switches changed.
// Resting voxels therefore cost a comparison per frame, and a frame in which
// nothing changed leaves Stamp() as it was, so that cameras can keep their
// batches.
//
// Slots run parallel to the render system's renderer list (the same index,
// the same swap-remove).
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/detail/CubeLattice.h"
#include "engine/render/detail/FramePacket.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine {
class Renderer;
class Transform;
class Material;
} // namespace Engine

namespace Engine::detail {

struct RendererSlot {
    Renderer* renderer = nullptr;
    const Transform* transform = nullptr;
    // What the values below were worked out from.
    const Transform* parent = nullptr;
    uint32_t parentStamp = 0;
    Vector3 localPosition{0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1};
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    uint64_t materials = 0;  // signature of the material list
    int32_t layer = 0;
    bool cast = true, receive = true;
    bool fresh = true;  // nothing worked out yet
    // Worked out.
    bool drawable = false;  // a mesh with vertices and at least one material
    bool box = false;       // an opaque box on a lattice: `cell` holds its cell
    bool hidden = false;    // a box with all six neighbours present
    uint8_t covered = 0;    // which of its faces touch a neighbour (DrawInstance::covered)
    Matrix4x4 model{1};
    Bounds bounds;
    // One opaque sub-mesh with a material: its batch key (visible left
    // false) and per-instance uv, so that batching reads nothing else.
    bool single = false;
    BatchKey key;
    Vector2 uv{0};
    // The box's place: its group (orientation and size), the group's origin
    // it is counted from, its cell, and how far off the cell's centre it is
    // (box-size units; neighbours hide each other only when these agree).
    uint64_t group = 0;
    int origin = 0;
    CellKey cell;
    Vector3 offCentre{0};
    int32_t cellNext = -1;  // the next box in the same cell
};

class SceneCache {
public:
    void Add(Renderer* r);
    // Removes slot i, moving the last slot into its place.
    void Remove(size_t i);
    // Brings every slot up to date; skipHidden is the hidden-cube setting.
    void Refresh(bool skipHidden);
    // Changes whenever any slot's drawing changed (or renderers came or went).
    uint64_t Stamp() const { return m_stamp; }
    const std::vector<RendererSlot>& Slots() const { return m_slots; }
    size_t CellCount() const { return m_cells.Size(); }
    size_t GroupCount() const { return m_groups.Size(); }

private:
    struct ParentEntry {
        Matrix4x4 world{1};
        uint32_t stamp = 0;
        uint64_t seen = 0;  // the refresh that last checked it
    };
    const ParentEntry& Parent(const Transform* p);
    // Up to four lattices per group, each with its origin (box-size units)
    // and the number of boxes counted from it.
    struct Origins {
        glm::dvec3 at[4]{};
        int32_t users[4] = {0, 0, 0, 0};
    };
    void Rework(RendererSlot& s, size_t index, const ParentEntry* parent);
    bool Place(RendererSlot& s, uint64_t group, const glm::dvec3& position);
    void Link(size_t index);
    void Unlink(size_t index);
    void UpdateHidden();
    uint8_t Covered(const RendererSlot& s);

    std::vector<RendererSlot> m_slots;
    CellMap<int32_t> m_cells;  // the first box of each cell
    CellMap<Origins> m_groups;
    std::vector<CellKey> m_dirtyCells;  // cells whose boxes came or went
    std::unordered_map<const Transform*, ParentEntry> m_parents;
    std::unordered_map<uint64_t, bool> m_boxMeshes;  // by geometry
    uint64_t m_refresh = 0;
    uint64_t m_stamp = 1;
    uint32_t m_parentStamps = 0;
    bool m_skipHidden = true;
    bool m_changed = false;
};

// Signature of a renderer's materials: which ones, and their queues.
uint64_t MaterialSignature(const Renderer& r);

} // namespace Engine::detail

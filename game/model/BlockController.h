#pragma once
// BlockController: owns the voxel model while a game runs.
//
// IInit() has the generator build the model of the current selection, puts
// it under this controller at the world origin, lets the group fit its
// colliders and measure the ground height, and places the chosen map at
// that height. During play it keeps three run-wide lists of what bullets
// did to voxels (painted, set loose, switched soft) and the flag the HUD
// watches for its reset buttons; the three resets undo them.
//
// A loose voxel that falls more than m_killDepth below the ground (off the
// map's edge), or flies more than m_killDistance from the model (a voxel
// pushed loose and then taken out of gravity again keeps its speed and
// drifts away for good), is parked: held still and hidden, so that it stops
// costing physics; a reset of the whole model brings it back.
//
// The static lists are created once and only cleared, never replaced.
// Main thread only (registrations come from trigger callbacks and HUD
// buttons; nothing is locked).
#include "engine/core/GameObject.h"
#include "game/model/ControllerAbstruct.h"

#include <cstdint>
#include <vector>

namespace MVoxels {
class Voxel;
class VoxelGroup;
}

namespace Kelvo::Model {

class BlockController : public ControllerAbstruct {
    VW_COMPONENT(BlockController)
public:
    using VoxelList = std::vector<Engine::Ref<MVoxels::Voxel>>;

    // World height of the ground under the model (set by the group's IInit).
    static inline float GroundPosition = 0.0f;
    // A voxel was set loose or scaled since the last BlockReset() (or the last game's end).
    static inline bool IsBlockChanged = false;
    static VoxelList& ColorVoxelList();
    static VoxelList& ActiveVoxelList();
    static std::vector<int32_t>& ActiveVoxelCountList();

    // Each voxel is recorded once; an already recorded one is ignored.
    static void RegisterColorVoxel(MVoxels::Voxel* voxel);
    static void RegisterActiveVoxel(MVoxels::Voxel* voxel);
    static void ActiveVoxel(int32_t id);

    // How far below the ground a loose voxel may fall, and how far from the
    // model it may fly, before it is parked (metres). The distance lies past
    // the game camera's far plane, as the bullets' release distance does.
    float m_killDepth = 25.0f;
    float m_killDistance = 500.0f;

    bool IsBChanged() const { return IsBlockChanged; }
    MVoxels::VoxelGroup* Group() const { return m_vGroup.Get(); }
    Engine::GameObject* Map() const { return m_mapGO.Get(); }

    Engine::Routine IInit() override;
    // Releases the model (its voxels back to the pool, its root destroyed)
    // and clears the lists and the change flag; the map stays with the scene.
    Engine::Routine IDispose() override;
    // The whole model back to its start; forgets every registration.
    void BlockReset();
    // Unpaints the painted voxels and forgets them.
    void ResetColorVoxel();
    // Shrinks the loose voxels away and forgets them; the flag stays.
    void ResetActiveVoxel();

    // Takes the generator's model root: under this controller at the
    // origin, colliders fitted, ground measured, map placed (IInit's
    // second part, after the model was built).
    Engine::Routine IAdoptModel();

    template <class V> void Reflect(V& v) {
        ControllerAbstruct::Reflect(v);
        v("m_killDepth", m_killDepth);
        v("m_killDistance", m_killDistance);
    }

protected:
    void Update() override;

private:
    void PlaceMap();
    void ParkFallen();

    Engine::Ref<MVoxels::VoxelGroup> m_vGroup;
    Engine::Ref<Engine::GameObject> m_mapGO;
    size_t m_parkCursor = 0;
};

} // namespace Kelvo::Model

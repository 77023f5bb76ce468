#pragma once
// MeshVoxelizer: turns the mesh of one scene object into a voxel model, a
// new root object with a VoxelGroup and one voxel object per cell.
//
// Settings are process-wide: write them, then run IVoxelizeMesh, and leave
// them alone until the run has delivered (the phases read them as they go).
// A run takes a fixed number of frames: each phase does all its work in one
// frame and then waits for the next, however large the mesh.
//
//   auto stream = Engine::Rx::FromRoutine<Engine::Ref<Engine::GameObject>>(
//       [](auto o) { return MVoxels::MeshVoxelizer::IVoxelizeMesh(o); });
//
// The observer receives exactly one value: the root (owned by the caller
// from then on), or an empty reference when generationType is SingleMesh.
// A source without a renderer or a mesh that yields no cell is reported on
// the error channel instead. No completion is sent. Main thread only; one
// run at a time.
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/rx/Observer.h"
#include "voxels/VoxelEnums.h"
#include "voxels/VoxelRun.h"

#include <memory>

namespace Engine {
class Mesh;
class Material;
}

namespace MVoxels {

struct MeshVoxelizer {
    using Observer = Engine::Observer<Engine::Ref<Engine::GameObject>>;

    // ---- settings ----
    // Needs a MeshRenderer with a MeshFilter, or a SkinnedMeshRenderer. Only read; may be inactive.
    static inline Engine::Ref<Engine::GameObject> sourceObject;
    static inline GenerationType generationType = GenerationType::SingleMesh;
    static inline VoxelSizeType voxelSizeType = VoxelSizeType::Subdivision;
    // Cells along the longest side; clamped to 1..MAX_SUBDIVISION by a run, which writes it back.
    static inline int32_t subdivisionLevel = 1;
    // Cell edge for AbsoluteSize; clamped to [longest / 500, longest] and written back.
    static inline float absoluteVoxelSize = 10000.0f;
    static inline Precision precision = Precision::Standard;
    static inline UVConversion uvConversion = UVConversion::SourceMesh;
    static inline bool approximation = false;
    // Set: the source's local scale is built into the cells and the root gets none.
    static inline bool ignoreScaling = false;
    static inline bool alphaCutout = false;
    static inline float CutoffValue = 0.5f;
    static inline bool modifyVoxel = false;
    // Replaced by a run: kept (or the default cube when empty) with modifyVoxel, the default cube without.
    static inline std::shared_ptr<Engine::Mesh> voxelMesh;
    static inline float voxelScale = 1.0f;
    static inline FillCenterMethod fillCenter = FillCenterMethod::None;
    // Empty: centre voxels take defaultMaterial.
    static inline std::shared_ptr<Engine::Material> centerMaterial;

    // The mesh resource "DefaultVoxelCube" (the built-in unit cube, with a
    // logged error, when the resource is missing). Made once per process.
    static const std::shared_ptr<Engine::Mesh>& defaultVoxelMesh();
    // The engine's built-in opaque material.
    static const std::shared_ptr<Engine::Material>& defaultMaterial();

    static float GetMax(float a, float b, float c);

    static Engine::Routine IVoxelizeMesh(Observer observer);

private:
    static Engine::Routine IInitialization(VoxelRun& run);
    static Engine::Routine IAnalyzeMesh(VoxelRun& run);
    static Engine::Routine IProcessVoxelData(VoxelRun& run);
    static Engine::Routine IFillCenterSpace(VoxelRun& run);
    static Engine::Routine IGenerateVoxels(VoxelRun& run, Observer observer);
};

} // namespace MVoxels

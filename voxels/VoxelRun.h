#pragma once
// VoxelRun: the state of one voxelization run and the bodies of its five
// phases, reading MeshVoxelizer's settings. MeshVoxelizer runs the phases
// one per frame; the voxelize command and the benchmark call them directly
// (no frames, no window) and read the cells in between.
//
// The cell map enumerates cells in the order they were first created, and
// every phase walks that order.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "voxels/VoxelMap.h"
#include "voxels/VoxelizationData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Texture2D;
}

namespace MVoxels {

class VoxelRun {
public:
    enum Phase { kInitialization = 0, kAnalysis, kProcessing, kFill, kGeneration, kPhaseCount };

    VoxelizationData vData;
    VoxelMap voxelDict;
    // Centres (source-mesh space) of the interior cells, in the order the fill found them.
    std::vector<Engine::Vector3> centerVoxels;

    // Each returns false, with `error` set, when the run cannot go on.
    // Initialization: the source has no renderer or no mesh. Analysis: no cell.
    bool Initialization();
    bool AnalyzeMesh();
    void ProcessVoxelData();
    void FillCenterSpace();
    // Builds the root with its VoxelGroup and voxels; null when there is no source.
    Engine::GameObject* GenerateVoxels();

    // The source texture coordinate of a cell's nearest sample.
    Engine::Vector2 UVOf(const VoxelData& cell) const;

    const std::string& Error() const { return m_error; }
    int64_t Samples() const { return m_samples; }
    // Wall time each phase took (milliseconds).
    const std::array<double, kPhaseCount>& PhaseMilliseconds() const { return m_ms; }

    // A readable copy of a texture, made on the GPU path (render target and
    // read-back) so that it works for textures that are not readable.
    static std::shared_ptr<Engine::Texture2D> GetTexture2D(const Engine::Texture2D& texture);

private:
    Engine::Ref<Engine::GameObject> m_source;
    Engine::Vector3 m_sourceScale{1, 1, 1};
    std::string m_error;
    int64_t m_samples = 0;
    std::array<double, kPhaseCount> m_ms{};
};

} // namespace MVoxels

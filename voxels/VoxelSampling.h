#pragma once
// The numeric phases of a voxelization run, on plain mesh data: grid
// geometry, surface sampling into cells, sparse/grazing cell removal, and
// the scanline interior fill. MeshVoxelizer runs them one per frame on a
// scene object's mesh; the `voxelize` command runs them on any OBJ file.
//
// Everything is single precision and follows the run's rules exactly: the
// sampling lattice, the strict nearest-sample test, the running average and
// its threshold, the approximation tests, the fill order.
#include "engine/core/Math.h"
#include "voxels/VoxelEnums.h"
#include "voxels/VoxelMap.h"
#include "voxels/VoxelizationData.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace MVoxels {

constexpr int32_t MAX_SUBDIVISION = 500;
constexpr float SAMPLE_THRESHOLD = 0.05f;
constexpr float APPROXIMATION_THRESHOLD = 0.9f;

float GetMax(float a, float b, float c);

// What sampling needs of a mesh.
struct SourceGeometry {
    struct Range {
        int32_t indexStart = 0;
        int32_t indexCount = 0;
    };
    std::span<const Engine::Vector3> vertices;
    std::span<const int32_t> triangles;
    std::vector<Range> subMeshes;
    // Multiplied into every vertex when set (the run's ignoreScaling).
    bool applyScale = false;
    Engine::Vector3 scale{1, 1, 1};
};

// Grid geometry from the mesh's local bounds. Clamps subdivisionLevel to
// 1..MAX_SUBDIVISION or absoluteVoxelSize to [longest / 500, longest] and
// writes the clamped value back. Sets unitSize, totalUnit, origin, stepSize
// (not unitVoxelRatio, which depends on the voxel mesh).
struct GridRequest {
    Engine::Vector3 boundsCenter{0, 0, 0};
    Engine::Vector3 boundsExtents{0, 0, 0};
    bool applyScale = false;
    Engine::Vector3 scale{1, 1, 1};
    VoxelSizeType sizeType = VoxelSizeType::Subdivision;
    Precision precision = Precision::Standard;
};
void InitializeGrid(VoxelizationData& vData, const GridRequest& request, int32_t& subdivisionLevel,
                    float& absoluteVoxelSize);

// Samples every triangle of every sub-mesh into the map. Returns the number
// of samples recorded. Triangles whose indices fall outside the vertex list
// are skipped (the source is trusted in the game; the command is not).
int64_t AnalyzeMesh(const VoxelizationData& vData, const SourceGeometry& geometry, VoxelMap& map);

// Neighbour links, sample-count and alpha removal, approximation. Moves each
// centre into mesh space. dropByAlpha, when set, is asked for every cell that
// survived the sample-count test and returns true to drop it.
struct ProcessOptions {
    bool approximation = false;
    std::function<bool(const VoxelData&)> dropByAlpha;
};
void ProcessVoxelData(const VoxelizationData& vData, VoxelMap& map, const ProcessOptions& options);

// Scanline interior fill; appends the centres (mesh space) in the order found.
void FillCenterSpace(const VoxelizationData& vData, const VoxelMap& map, FillCenterMethod method,
                     std::vector<Engine::Vector3>& centerVoxels);

// The texture coordinate of a cell's nearest sample: the weighted average of
// its triangle's corner coordinates. A degenerate triangle (all weights 0)
// gives its first corner's coordinate.
Engine::Vector2 GetUVCoord(std::span<const int32_t> triangles, std::span<const Engine::Vector2> uvs,
                           const VoxelData& cell);

} // namespace MVoxels

#pragma once
// VoxelData: everything known about one occupied cell.
#include "engine/core/Math.h"

#include <cstdint>

namespace MVoxels {

struct VoxelData {
    // The fields that sampling touches for every run of samples come first,
    // so that they share a cache line with the map's key.

    // Cell centre: from the grid origin while sampling, in mesh space after processing.
    Engine::Vector3 center{0, 0, 0};
    // Offset from the centre to the sample that came nearest to it.
    Engine::Vector3 vPoint{0, 0, 0};
    int32_t sampleCount = 0;

    // The cell holds surface facing that way (or lost its neighbour there).
    bool forward = false, up = false, back = false, down = false, left = false, right = false;

    int32_t index = 0;    // index-list position of the first corner of that sample's triangle
    int32_t subMesh = 0;
    // Weights of that sample against the triangle's corners (not normalised).
    Engine::Vector3 ratio{0, 0, 0};

    // Occupied neighbours at z+1, y+1, z-1, y-1, x-1, x+1 (not owned).
    VoxelData* v_forward = nullptr;
    VoxelData* v_up = nullptr;
    VoxelData* v_back = nullptr;
    VoxelData* v_down = nullptr;
    VoxelData* v_left = nullptr;
    VoxelData* v_right = nullptr;

    // Accumulates the face flags of one sample's normal; never clears one.
    void UpdateNormal(const Engine::Vector3& n) {
        if (n.z <= 0) back = true;
        if (n.z >= 0) forward = true;
        if (n.x <= 0) left = true;
        if (n.x >= 0) right = true;
        if (n.y >= 0) up = true;
        if (n.y <= 0) down = true;
    }
};

} // namespace MVoxels

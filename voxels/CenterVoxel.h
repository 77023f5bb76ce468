#pragma once
// CenterVoxel: marks an interior voxel object (no collider, no body).
#include "engine/core/Component.h"

namespace MVoxels {

class CenterVoxel : public Engine::Component {
    VW_COMPONENT(CenterVoxel)
};

} // namespace MVoxels

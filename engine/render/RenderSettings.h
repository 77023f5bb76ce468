#pragma once
// Scene-wide look: the soft hemisphere ambient (sky colour from above,
// ground colour from below) and how far shadows reach. Per Runtime:
// RenderSystem::Get().Settings().
#include "engine/core/Math.h"

namespace Engine {

struct RenderSettings {
    Color ambientSky{0.62f, 0.68f, 0.78f, 1};
    Color ambientGround{0.42f, 0.38f, 0.34f, 1};
    float ambientIntensity = 1.0f;
    // Shadows cover what the camera sees up to this distance.
    float shadowDistance = 80.0f;
    int shadowMapSize = 2048;
    // Skip voxels hidden on all six sides by opaque neighbours of the same size.
    bool cullEnclosedCubes = true;
};

} // namespace Engine

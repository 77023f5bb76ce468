#pragma once
// Scene-wide look: the soft hemisphere ambient (sky colour from above,
// ground colour from below) and how far shadows reach. Per Runtime:
// RenderSystem::Get().Settings().
#include "engine/core/Math.h"

namespace Engine {

struct RenderSettings {
    Color ambientSky{0.46f, 0.50f, 0.58f, 1};
    Color ambientGround{0.30f, 0.28f, 0.26f, 1};
    float ambientIntensity = 1.0f;
    // Shadows cover what the camera sees up to this distance.
    float shadowDistance = 80.0f;
    int shadowMapSize = 2048;
    // Skip voxels hidden on all six sides by opaque neighbours of the same size.
    bool cullEnclosedCubes = true;
};

} // namespace Engine

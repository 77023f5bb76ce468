#pragma once
// Storage of the shader global values of one Runtime.
#include "engine/render/RenderSystem.h"

#include <unordered_map>
#include <vector>

namespace Engine {

struct RenderSystem::Globals {
    struct Value {
        int32_t i = 0;
        float f = 0;
        Vector4 v{0};
        std::vector<Vector4> array;
        bool hasArray = false;
    };
    std::unordered_map<int, Value> values;
};

} // namespace Engine

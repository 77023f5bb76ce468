#pragma once
// Internal to engine/core: the scene manager's state inside the Runtime.
#include "engine/core/Scene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct Runtime::SceneState {
    std::map<std::string, SceneBuilder> builders;
    std::vector<std::unique_ptr<Scene>> loaded;  // in load order
    std::unique_ptr<Scene> surviving;
    Scene* active = nullptr;
    int nextHandle = 1;
    Scene* building = nullptr;  // objects created now go here

    struct Pending {
        enum class Op { Load, Unload } op;
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;
    };
    std::vector<Pending> pending;
};

} // namespace Engine

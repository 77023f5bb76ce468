#pragma once
// Resources: assets by path under <asset root>/Resources/, without the file
// extension ("Prefabs/Model/Voxel/VoxelElement/Voxel"). Loaded assets are
// cached for the life of the Runtime. A missing asset gives an empty result,
// never a crash; a malformed one also logs one clear error.
//
// Files: prefabs ".prefab" (JSON object trees, see Prefab.h), data assets
// ".asset" (JSON), materials ".mat" (JSON), meshes ".obj", textures ".png",
// sounds ".wav", text ".json"/".txt". Each asset type has a loader,
// registered by the module that owns the type.
//
// Load<T> returns std::shared_ptr<T> for asset types and T* for templates
// (GameObject, or a component type: the component on the template's root).
// Templates live outside every scene: never updated, rendered or found;
// copy them with Instantiate.
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

namespace Resources {

using Loader = std::function<std::shared_ptr<Asset>(const std::string& file, const std::string& resourcePath,
                                                    std::string& error)>;
// Registers how files of an asset type are read. Extensions are tried in order.
void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);

std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& path);
std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::type_index type, const std::string& folder);
GameObject* LoadPrefab(const std::string& path);
std::vector<GameObject*> LoadAllPrefabs(const std::string& folder);

// The file that a path with an extension resolves to.
std::string FullPath(const std::string& pathWithExtension);
bool ReadFile(const std::string& file, std::string& out);
// Drops every cached asset and template (tests).
void ClearCache();

template <class T>
auto Load(const std::string& path) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return LoadPrefab(path);
    } else if constexpr (std::is_base_of_v<Component, T>) {
        GameObject* go = LoadPrefab(path);
        return go ? go->GetComponent<T>() : static_cast<T*>(nullptr);
    } else {
        static_assert(std::is_base_of_v<Asset, T>, "Resources::Load needs an asset, GameObject or component type");
        return std::dynamic_pointer_cast<T>(LoadAsset(std::type_index(typeid(T)), path));
    }
}

template <class T>
auto LoadAll(const std::string& folder) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return LoadAllPrefabs(folder);
    } else if constexpr (std::is_base_of_v<Component, T>) {
        std::vector<T*> out;
        for (GameObject* go : LoadAllPrefabs(folder))
            if (T* c = go->GetComponent<T>()) out.push_back(c);
        return out;
    } else {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadAllAssets(std::type_index(typeid(T)), folder))
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(t);
        return out;
    }
}

} // namespace Resources

// A debug dump of a hierarchy: objects, components and their fields as JSON text.
std::string DumpHierarchy(const GameObject* root);

} // namespace Engine

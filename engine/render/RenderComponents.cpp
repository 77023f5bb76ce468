/*
 * Connects the render module to the engine's registries: component types go to ComponentRegistry,
 * and loaders for meshes, textures and materials go to Resources by asset type and extension. Each
 * loader reads the file, reports failure through the error string, and passes its result through
 * Named, which sets the asset's name.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/Serialize.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace Engine {
namespace {
// Assets are named after the last part of their resource path.
template <class T>
std::shared_ptr<Asset> Named(std::shared_ptr<T> a, const std::string& path) {
    // "props/crate" gives "crate", and a path without a slash is used whole. A null from a failed
    // load passes through unchanged.
    if (a) a->SetName(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
    return a;
}
} // namespace

void RegisterRenderComponents() {
    // Later calls return at once, so nothing is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<MeshFilter>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<SkinnedMeshRenderer>();
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<Light>();
    ComponentRegistry::Register<ParticleSystem>();

    Resources::RegisterLoader(std::type_index(typeid(Mesh)), {".obj"},
        [](const std::string& file, const std::string& path, std::string& error) {
            return Named(Mesh::LoadObj(file, error), path);
        });
    Resources::RegisterLoader(std::type_index(typeid(Texture2D)), {".png"},
        [](const std::string& file, const std::string& path, std::string& error) {
            return Named(Texture2D::LoadPng(file, error), path);
        });
    Resources::RegisterLoader(std::type_index(typeid(Material)), {".mat"},
        [](const std::string& file, const std::string& path, std::string& error) {
            // Unlike the other two, the material loader also receives the resource path.
            return Named(Material::LoadFile(file, path, error), path);
        });
}

} // namespace Engine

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

void RegisterRenderComponents() {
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
        [](const std::string& file, const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
            auto m = Mesh::LoadObj(file, error);
            if (m) m->SetName(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
            return m;
        });
    Resources::RegisterLoader(std::type_index(typeid(Texture2D)), {".png"},
        [](const std::string& file, const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
            auto t = Texture2D::LoadPng(file, error);
            if (t) t->SetName(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
            return t;
        });
    Resources::RegisterLoader(std::type_index(typeid(Material)), {".mat"},
        [](const std::string& file, const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
            return Material::LoadFile(file, path, error);
        });
}

} // namespace Engine

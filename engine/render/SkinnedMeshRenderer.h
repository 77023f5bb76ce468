#pragma once
// SkinnedMeshRenderer: a renderer that holds its own mesh. No bone
// animation: the mesh is drawn as it is, like a MeshRenderer's.
#include "engine/render/Renderer.h"

namespace Engine {

class SkinnedMeshRenderer : public Renderer {
    VW_COMPONENT(SkinnedMeshRenderer)
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return m_sharedMesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { m_sharedMesh = std::move(m); }
    const std::shared_ptr<Mesh>& DrawnMesh() const override { return m_sharedMesh; }

    template <class V> void Reflect(V& v) {
        Renderer::Reflect(v);
        v("m_sharedMesh", m_sharedMesh);
    }

    std::shared_ptr<Mesh> m_sharedMesh;
};

} // namespace Engine

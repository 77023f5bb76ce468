#pragma once
// MeshFilter: holds the mesh that the object's MeshRenderer draws.
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace Engine {

class MeshFilter : public Component {
    VW_COMPONENT(MeshFilter)
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { m_mesh = std::move(m); m_ownsCopy = false; }
    // This filter's own copy of the mesh, made on the first call (an empty
    // mesh when there is none), so that editing it changes no other object.
    std::shared_ptr<Mesh> GetMesh();

    template <class V> void Reflect(V& v) { v("m_mesh", m_mesh); }

    std::shared_ptr<Mesh> m_mesh;

private:
    bool m_ownsCopy = false;
};

} // namespace Engine

#pragma once
// MeshRenderer: draws the mesh of the object's MeshFilter with its
// materials (see Renderer for the material rules). Many renderers that share
// mesh geometry and material are drawn as one instanced call, so one small
// renderer per voxel is cheap.
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
    VW_COMPONENT(MeshRenderer)
public:
    const std::shared_ptr<Mesh>& DrawnMesh() const override;

    template <class V> void Reflect(V& v) { Renderer::Reflect(v); }

private:
    mutable Ref<MeshFilter> m_filter;  // looked up on first use, again once it is gone
};

} // namespace Engine

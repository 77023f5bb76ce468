#pragma once
// Renderer: what MeshRenderer and SkinnedMeshRenderer share — the material
// list and the shadow switches. A renderer draws while it is active and
// enabled; sub-mesh i is drawn with material i, and sub-meshes without a
// material are not drawn.
//
// Materials are shared by default (SharedMaterial / SharedMaterials): a
// change shows on every renderer using them. GetMaterial() gives this
// renderer its own copy of the first material, made on the first call, so
// that it can be changed alone (it then no longer batches with the others).
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace Engine {

class Renderer : public Behaviour {
public:
    // The first material, or null.
    std::shared_ptr<Material> SharedMaterial() const { return m_materials.empty() ? nullptr : m_materials[0]; }
    // Replaces the first material (adds it when the list is empty).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) { m_materials = std::move(m); m_ownCopy.reset(); }
    // This renderer's own copy of the first material (null when there is none).
    std::shared_ptr<Material> GetMaterial();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    bool CastShadows() const { return m_castShadows; }
    void SetCastShadows(bool on) { m_castShadows = on; }
    bool ReceiveShadows() const { return m_receiveShadows; }
    void SetReceiveShadows(bool on) { m_receiveShadows = on; }

    // The mesh this renderer draws (null: nothing).
    virtual const std::shared_ptr<Mesh>& DrawnMesh() const = 0;
    // World-space box around the drawn mesh (empty at the object's position
    // when there is no mesh).
    Engine::Bounds GetBounds() const;
    Engine::Bounds Bounds() const { return GetBounds(); }

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_materials", m_materials);
        v("m_castShadows", m_castShadows);
        v("m_receiveShadows", m_receiveShadows);
    }

    std::vector<std::shared_ptr<Material>> m_materials;
    bool m_castShadows = true;
    bool m_receiveShadows = true;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    int32_t m_systemIndex = -1;         // slot in the render system's list
    std::shared_ptr<Material> m_ownCopy;  // made by GetMaterial
};

} // namespace Engine

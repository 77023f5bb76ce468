/*
 * Manages a renderer's first material and world bounds, and finds the mesh to draw. Enabling a
 * renderer adds it to the RenderSystem, unless its object is a template, and disabling removes it.
 * Materials and meshes stay shared until GetMaterial or GetMesh clones them.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (m_materials.empty()) m_materials.push_back(std::move(m));
    else m_materials[0] = std::move(m);
    m_ownCopy.reset();
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    if (m_materials.empty() || !m_materials[0]) return nullptr;
    // The copy counts only while it still sits in slot 0; m_materials is public, so the slot may
    // have been replaced directly.
    if (m_ownCopy && m_materials[0] == m_ownCopy) return m_ownCopy;
    m_ownCopy = m_materials[0]->Clone();
    m_ownCopy->SetName(m_materials[0]->Name() + " (Instance)");
    m_materials[0] = m_ownCopy;
    return m_ownCopy;
}

Bounds Renderer::GetBounds() const {
    const std::shared_ptr<Mesh>& mesh = DrawnMesh();
    Transform* t = GetTransform();
    if (!mesh) return Engine::Bounds(t ? t->Position() : Vector3(0), Vector3(0));
    return mesh->GetBounds().Transformed(t->LocalToWorldMatrix());
}

void Renderer::OnEnable() {
    if (!GetGameObject()->IsTemplate()) RenderSystem::Get().Add(this);
}

void Renderer::OnDisable() { RenderSystem::Get().Remove(this); }

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    // Later calls return the same copy, so edits to it are kept. A filter without a mesh gets a
    // new empty one.
    if (m_ownsCopy && m_mesh) return m_mesh;
    auto copy = m_mesh ? m_mesh->Clone() : std::make_shared<Mesh>();
    if (m_mesh) copy->SetName(m_mesh->Name() + " Instance");
    m_mesh = copy;
    m_ownsCopy = true;
    return m_mesh;
}

const std::shared_ptr<Mesh>& MeshRenderer::DrawnMesh() const {
    // The function returns a reference, so the null result needs an object that outlives the call.
    static const std::shared_ptr<Mesh> none;
    MeshFilter* f = m_filter.Get();
    if (!f) {
        f = GetComponent<MeshFilter>();
        m_filter = f;
    }
    return f ? f->SharedMesh() : none;
}

} // namespace Engine

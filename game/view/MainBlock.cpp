/*
 * Changes a vehicle model through its renderer: the paint goes into the material list and the lift
 * comes from the bounds; without a renderer both only log an error.
 */
#include "game/view/MainBlock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Kelvo::View {

void MainBlock::SetColor(Define::ColorType color) {
    if (!m_renderer) {
        Engine::Log::Error("[MainBlock] " + GetGameObject()->Name() + " has no renderer to paint");
        return;
    }
    // Swaps the slot in a local list and hands that back, so the old material itself is not
    // altered.
    std::vector<std::shared_ptr<Engine::Material>> materials = m_renderer->SharedMaterials();
    auto paint = Define::GetColorMaterial(color);
    if (materials.empty()) materials.push_back(paint);
    else materials[0] = paint;
    m_renderer->SetSharedMaterials(std::move(materials));
}

void MainBlock::PositionSync() {
    if (!m_renderer) {
        Engine::Log::Error("[MainBlock] " + GetGameObject()->Name() + " has no renderer to measure");
        return;
    }
    Engine::Bounds bounds = m_renderer->GetBounds();
    Engine::Transform* t = GetTransform();
    Engine::Vector3 p = t->LocalPosition();
    // Extents are half the size: a model 3 units high has 1.5 here and rises by 1.2.
    p.y += 2.0f * 0.4f * bounds.extents.y;
    t->SetLocalPosition(p);
}

} // namespace Kelvo::View

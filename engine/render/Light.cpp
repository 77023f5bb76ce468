/*
 * Enabled lights join the render system's list, unless their object is a template, and leave it
 * when disabled.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

void Light::OnEnable() {
    if (!GetGameObject()->IsTemplate()) RenderSystem::Get().Add(this);
}
void Light::OnDisable() { RenderSystem::Get().Remove(this); }

} // namespace Engine

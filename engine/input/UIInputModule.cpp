/*
 * Registers the UI module with the input system while it is enabled, and answers the touch layer's
 * hit test through that same system.
 */
#include "engine/input/UIInputModule.h"

#include "engine/input/InputSystem.h"

namespace Engine {

void UIInputModule::OnEnable() { InputSystem::Get().AddModule(this); }

// Without a runtime or an input system there is nothing to leave.
void UIInputModule::OnDisable() {
    if (auto* rt = Runtime::CurrentOrNull())
        if (auto* in = rt->FindSystem<InputSystem>()) in->RemoveModule(this);
}

bool UITouchLayer::Hit(Vector2 screenPos) const {
    if (!m_hitScreenSpaceUI && !m_hitWorldSpaceUI) return false;
    if (m_layerMask == 0) return false;
    return InputSystem::Get().UIHit(screenPos);
}

} // namespace Engine

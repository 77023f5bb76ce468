#pragma once
namespace Engine {
// Registers the UI components (RectTransform, canvases, graphics, controls,
// the event system) for prefabs and Instantiate. Idempotent; registers the
// input components too, since UI prefabs carry the UI input module.
void RegisterUIComponents();
}

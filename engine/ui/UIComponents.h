#pragma once
namespace Engine {
// Registers the UI components (RectTransform, canvases, graphics, controls,
// the event system, clips, sprites) for prefabs, Instantiate and Resources.
// Idempotent; registers the input and render components too, since UI
// prefabs carry the UI input module and textures.
void RegisterUIComponents();
}

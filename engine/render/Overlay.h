#pragma once
// Screen overlays: flat textured quads in pixels, drawn after every camera
// (the UI canvas draws itself through one). A builder is called once per
// rendered frame with the output size and appends its draws; draws keep
// their order, builders go by their order value (lower first, then in the
// order they were added).
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

struct OverlayVertex {
    Vector2 position;  // pixels from the bottom-left of the output
    Vector2 uv;
    Color color = Color::White();
};

struct OverlayDraw {
    std::shared_ptr<Texture2D> texture;  // null: plain colour
    std::vector<OverlayVertex> vertices; // quads, 4 vertices each, in drawing order
    RectInt clip;                        // pixels; an empty rectangle draws unclipped
};

using OverlayBuilder = std::function<void(std::vector<OverlayDraw>& draws, int width, int height)>;

} // namespace Engine

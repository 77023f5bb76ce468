#pragma once
// CanvasScaler: the scale factor of the canvas on the same object. With
// ScaleWithScreenSize the canvas keeps a reference resolution: Expand
// scales so that all of the reference fits (the smaller ratio), Shrink so
// that the reference fills the screen (the larger), MatchWidthOrHeight
// blends the two ratios logarithmically (0 = width, 1 = height).
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace Engine {

enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Behaviour {
    VW_COMPONENT(CanvasScaler)
public:
    ScaleMode m_uiScaleMode = ScaleMode::ConstantPixelSize;
    float m_scaleFactor = 1.0f;  // ConstantPixelSize
    Vector2 m_referenceResolution{800, 600};
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.0f;

    float ScaleFactorFor(Vector2 screen) const;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_uiScaleMode", m_uiScaleMode);
        v("m_scaleFactor", m_scaleFactor);
        v("m_referenceResolution", m_referenceResolution);
        v("m_screenMatchMode", m_screenMatchMode);
        v("m_matchWidthOrHeight", m_matchWidthOrHeight);
    }
};

} // namespace Engine

VW_ENUM_NAMES(Engine::ScaleMode, {Engine::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
              {Engine::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"});
VW_ENUM_NAMES(Engine::ScreenMatchMode, {Engine::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
              {Engine::ScreenMatchMode::Expand, "Expand"}, {Engine::ScreenMatchMode::Shrink, "Shrink"});

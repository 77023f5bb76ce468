#pragma once
// Light: a directional light (along its transform's forward, everywhere) or
// a point light (from its position, fading to nothing at its range). The
// brightest enabled directional light casts the shadows, as its shadow mode
// says; each camera lights with every point light whose range reaches into
// its view (the twelve nearest when more do), the four vertex point lights
// of the shader globals besides.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace Engine {

enum class LightType : int32_t { Directional = 1, Point = 2 };
enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
    VW_COMPONENT(Light)
public:
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i; }

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_type", m_type);
        v("m_color", m_color);
        v("m_intensity", m_intensity);
        v("m_range", m_range);
        v("m_shadows", m_shadows);
        v("m_shadowStrength", m_shadowStrength);
    }

    LightType m_type = LightType::Directional;
    Color m_color = Color::White();
    float m_intensity = 1.0f;
    float m_range = 10.0f;
    LightShadows m_shadows = LightShadows::None;
    float m_shadowStrength = 1.0f;  // 1: shadowed surfaces get ambient light only

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine

VW_ENUM_NAMES(Engine::LightType, {Engine::LightType::Directional, "Directional"}, {Engine::LightType::Point, "Point"});
VW_ENUM_NAMES(Engine::LightShadows, {Engine::LightShadows::None, "None"}, {Engine::LightShadows::Hard, "Hard"},
              {Engine::LightShadows::Soft, "Soft"});

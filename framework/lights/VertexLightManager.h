#pragma once
// Vertex point lights: cheap point lights that the lit shader applies per
// vertex. Every enabled VertexPointLight registers with the manager, which
// once a frame (late, after everything has moved) publishes the few most
// important ones as the shader globals "VERTEXTLIGHT_COUNT",
// "VERTEXTLIGHT_POSITION" (x, y, z, range) and "VERTEXTLIGHT_COLOR"
// (colour times intensity). Importance is the priority value, lowest first;
// lights of one priority keep the order they registered in.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "framework/core/MSingletonWithMono.h"

#include <map>
#include <vector>

namespace M {

class VertexPointLight;

class VertexLightManager : public MSingletonWithMono<VertexLightManager> {
    VW_COMPONENT(VertexLightManager)
public:
    inline static int32_t totalLightCount = 0;
    inline static std::map<int32_t, std::vector<Engine::Ref<VertexPointLight>>> lightDic;
    inline static std::vector<Engine::Ref<VertexPointLight>> sortedLightList;

    int32_t applyLightCount = 4;
    int32_t maxLightCount = 4;

    void AddPointLight(VertexPointLight* light);
    void RemovePointLight(VertexPointLight* light);
    // The manager while it lives, without making one (lights going away
    // while the scenes are torn down must not create a new manager).
    static VertexLightManager* Existing() { return _alive.Get(); }

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("applyLightCount", applyLightCount);
        v("maxLightCount", maxLightCount);
    }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Sort();

    inline static Engine::Ref<VertexLightManager> _alive;
    int32_t _lightCountProperty = 0;
    int32_t _lightPositionProperty = 0;
    int32_t _lightColorProperty = 0;
    std::vector<Engine::Vector4> _positions, _colors;
};

class VertexPointLight : public Engine::Behaviour {
    VW_COMPONENT(VertexPointLight)
public:
    Engine::Color color = Engine::Color::White();
    float range = 10.0f;
    float intansity = 1.0f;

    int32_t priority() const { return _priority; }
    // Re-sorts the manager at once when the light is registered.
    void SetPriority(int32_t value);
    bool IsRegisted() const { return _isRegisted; }
    Engine::Transform* trans() const { return _trans; }

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("color", color);
        v("range", range);
        v("intansity", intansity);
        v("_priority", _priority);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool _isRegisted = false;
    int32_t _priority = 1;
    Engine::Transform* _trans = nullptr;
};

// Makes a vertex light flicker: every `frequncy` seconds of physics steps
// its intensity jumps to a random value in [intensityMin, intensityMax].
class VertexPointLightBlinker : public Engine::Behaviour {
    VW_COMPONENT(VertexPointLightBlinker)
public:
    Engine::Ref<VertexPointLight> vertexLight;
    float intensityMin = 0.2f;
    float intensityMax = 1.0f;
    float frequncy = 0.1f;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("vertexLight", vertexLight);
        v("intensityMin", intensityMin);
        v("intensityMax", intensityMax);
        v("frequncy", frequncy);
    }

protected:
    void FixedUpdate() override;

private:
    float _delta = 0;
};

} // namespace M

namespace M {
// Registers the three light components for prefabs and copies.
void RegisterFrameworkLightComponents();
} // namespace M

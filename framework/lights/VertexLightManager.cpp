/*
 * Collects enabled lights and publishes the foremost ones to the shader. Lights add themselves to
 * a static map keyed by priority and leave it when disabled or destroyed; each such change
 * rebuilds a short sorted list, which LateUpdate turns into shader globals. Position, colour and
 * intensity are read afresh in LateUpdate, so the blinker can change a light without telling the
 * manager.
 */
#include "framework/lights/VertexLightManager.h"

#include "engine/core/Random.h"
#include "engine/core/Serialize.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"

#include <algorithm>

namespace M {

void VertexLightManager::Awake() {
    // The map, list and count are static and outlive a manager, so a new one starts by emptying
    // them.
    _alive = this;
    totalLightCount = 0;
    lightDic.clear();
    sortedLightList.clear();
    _lightCountProperty = Engine::Shader::PropertyToID("VERTEXTLIGHT_COUNT");
    _lightPositionProperty = Engine::Shader::PropertyToID("VERTEXTLIGHT_POSITION");
    _lightColorProperty = Engine::Shader::PropertyToID("VERTEXTLIGHT_COLOR");
    // A negative maxLightCount is clamped first, since the cast to size_t would turn it into a
    // huge length.
    const std::vector<Engine::Vector4> zeros(static_cast<size_t>(std::max(0, maxLightCount)), Engine::Vector4(0));
    Engine::Shader::SetGlobalVectorArray(_lightPositionProperty, zeros);
    Engine::Shader::SetGlobalVectorArray(_lightColorProperty, zeros);
}

void VertexLightManager::AddPointLight(VertexPointLight* light) {
    lightDic[light->priority()].push_back(light);
    ++totalLightCount;
    Sort();
}

void VertexLightManager::RemovePointLight(VertexPointLight* light) {
    // The light is looked up under its current priority, so that value must not change while it is
    // registered except through SetPriority. A light that is not found leaves the count alone.
    auto it = lightDic.find(light->priority());
    if (it == lightDic.end()) return;
    auto& list = it->second;
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.Get() == light; });
    if (at == list.end()) return;
    list.erase(at);
    if (list.empty()) lightDic.erase(it);
    --totalLightCount;
    Sort();
}

void VertexLightManager::Sort() {
    sortedLightList.clear();
    for (auto& [_, list] : lightDic)
        for (auto& light : list) {
            // The map runs from the lowest priority value up, and the return leaves both loops.
            // With a limit of 4, three lights at priority 0 and two at 1, the list takes all three
            // and the first of the two.
            if (static_cast<int32_t>(sortedLightList.size()) >= applyLightCount) return;
            sortedLightList.push_back(light);
        }
}

void VertexLightManager::LateUpdate() {
    const int32_t n = std::min(totalLightCount, applyLightCount);
    Engine::Shader::SetGlobalInt(_lightCountProperty, std::max(0, n));
    if (n <= 0) return;
    _positions.clear();
    _colors.clear();
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(sortedLightList.size()); ++i) {
        VertexPointLight* l = sortedLightList[i].Get();
        if (!l) continue;  // destroyed without being disabled first
        const Engine::Vector3 p = l->trans()->Position();
        _positions.emplace_back(p.x, p.y, p.z, l->range);
        _colors.emplace_back(l->color.r * l->intansity, l->color.g * l->intansity, l->color.b * l->intansity, 1.0f);
    }
    Engine::Shader::SetGlobalVectorArray(_lightPositionProperty, _positions);
    Engine::Shader::SetGlobalVectorArray(_lightColorProperty, _colors);
}

void VertexPointLight::Awake() { _trans = GetTransform(); }

void VertexPointLight::OnEnable() {
    VertexLightManager::instance()->AddPointLight(this);
    _isRegisted = true;
}

void VertexPointLight::OnDisable() {
    if (auto* m = VertexLightManager::Existing()) m->RemovePointLight(this);
    _isRegisted = false;
}

void VertexPointLight::OnDestroy() {
    // OnDisable has already cleared the flag in the usual order, so this removes a light only if
    // it is still registered.
    if (!_isRegisted) return;
    if (auto* m = VertexLightManager::Existing()) m->RemovePointLight(this);
    _isRegisted = false;
}

void VertexPointLight::SetPriority(int32_t value) {
    if (value == _priority) return;
    if (_isRegisted) {
        auto* m = VertexLightManager::instance();  // registered: the manager exists
        // Removal must come before the new value is stored, because the old priority is the map
        // key. The light then joins the end of its new priority's list.
        m->RemovePointLight(this);
        _priority = value;
        m->AddPointLight(this);
    } else {
        _priority = value;
    }
}

void VertexPointLightBlinker::FixedUpdate() {
    _delta += Engine::Time::FixedDeltaTime();
    if (_delta > frequncy) {
        // The overshoot is dropped, not carried over: at 0.1 and steps of 0.04, the third step
        // fires at 0.12 and counting restarts from 0.
        _delta = 0;
        if (VertexPointLight* l = vertexLight.Get()) l->intansity = Engine::Random::Range(intensityMin, intensityMax);
    }
}

void RegisterFrameworkLightComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::Register<VertexLightManager>();
    Engine::ComponentRegistry::Register<VertexPointLight>();
    Engine::ComponentRegistry::Register<VertexPointLightBlinker>();
}

} // namespace M

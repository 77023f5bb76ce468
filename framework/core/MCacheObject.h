#pragma once
// MCacheObject: a component base that keeps its own transform and object at
// hand from the moment it wakes. A derived class that overrides Awake calls
// MCacheObject::Awake() first.
#include "engine/core/GameObject.h"

class MCacheObject : public Engine::Behaviour {
    VW_COMPONENT(MCacheObject)
public:
    Engine::Transform* trans = nullptr;
    Engine::GameObject* go = nullptr;

protected:
    void Awake() override {
        trans = GetTransform();
        go = GetGameObject();
    }
};

#pragma once
// A fresh Runtime on the virtual clock with a loaded scene, and helpers that
// build bodies the way game templates do. Physics tests count physics steps,
// so their frames last exactly one fixed step (a 50 fps clock; the game's
// 60 fps frame loop runs five steps in six frames), and the first frame,
// which advances no time, has run before the test begins: every Frame() of
// a test is one 0.02 s step.
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PhysicsTest {

using namespace Engine;

inline RuntimeConfig OneStepPerFrame(RuntimeConfig config = {}) {
    config.frameDelta = config.fixedDelta;
    return config;
}

struct PhysicsFixture : ::testing::Test {
    Runtime runtime{OneStepPerFrame()};
    PhysicsFixture() {
        RegisterPhysicsComponents();
        SceneManager::RegisterScene("PhysicsTest", [](Scene&) {});
        SceneManager::LoadScene("PhysicsTest");
        runtime.Frame();
    }

    static GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size = Vector3(0.2f)) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    // A voxel: a weightless dynamic cube of edge 0.2.
    static Rigidbody* Voxel(const std::string& name, const Vector3& pos) {
        GameObject* go = Box(name, pos);
        go->SetLayer(Layers::NameToLayer("Voxel"));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        return rb;
    }
    static Rigidbody* Ball(const std::string& name, const Vector3& pos, float radius, bool trigger, bool gravity) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(trigger);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        return rb;
    }
    static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->GetGameObject()->Name());
        return out;
    }
};

// Records every trigger entry as "<receiver>:<other>"; optionally stops its
// own body at the first one, as a bullet does.
class TriggerProbe : public Behaviour {
    VW_COMPONENT(TriggerProbe)
public:
    std::vector<std::string> entries;
    std::vector<Vector3> positions;  // own position at each entry
    bool stopAtFirst = false;
    void OnTriggerEnter(Collider& other) override {
        entries.push_back(GetGameObject()->Name() + ":" + other.GetGameObject()->Name());
        positions.push_back(GetTransform()->Position());
        if (stopAtFirst) {
            if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
            if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity(Vector3(0));
        }
    }
};

} // namespace PhysicsTest

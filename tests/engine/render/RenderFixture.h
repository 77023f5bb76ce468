/*
 * Gives render tests a scene to draw without any asset files. Each helper creates a game object,
 * places it, attaches its components and returns the component a test is likely to change; the
 * object is reached through it. The runtime member is built anew for each test, so objects made in
 * one test do not show up in the next.
 */
#pragma once
// A fresh headless Runtime with the render components registered, and
// helpers that build small scenes.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace RenderTest {

class RenderFixture : public ::testing::Test {
protected:
    // Members are built before this body runs, so the runtime already exists when the components
    // are registered.
    RenderFixture() { Engine::RegisterRenderComponents(); }

    Engine::Camera* MakeCamera(const Engine::Vector3& pos, const Engine::Vector3& lookAt) {
        auto* go = Engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->GetTransform()->SetPosition(pos);
        // Must follow SetPosition, because the direction to the target depends on where the camera
        // stands.
        go->GetTransform()->LookAt(lookAt);
        return go->AddComponent<Engine::Camera>();
    }

    Engine::MeshRenderer* MakeObject(const std::shared_ptr<Engine::Mesh>& mesh,
                                     const std::shared_ptr<Engine::Material>& mat, const Engine::Vector3& pos,
                                     const Engine::Vector3& scale = Engine::Vector3(1)) {
        auto* go = Engine::GameObject::Create("Object");
        go->GetTransform()->SetPosition(pos);
        go->GetTransform()->SetLocalScale(scale);
        go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
        auto* r = go->AddComponent<Engine::MeshRenderer>();
        r->SetSharedMaterial(mat);
        return r;
    }

    Engine::Light* MakeSun(const Engine::Vector3& travel, Engine::LightShadows shadows) {
        auto* go = Engine::GameObject::Create("Sun");
        // `travel` is the way the light goes, not the way to the sun.
        go->GetTransform()->SetRotation(Engine::LookRotation(travel));
        auto* l = go->AddComponent<Engine::Light>();
        l->m_type = Engine::LightType::Directional;
        l->m_shadows = shadows;
        return l;
    }

    Engine::Runtime runtime;
};

} // namespace RenderTest

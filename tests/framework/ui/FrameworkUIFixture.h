#pragma once
// A runtime with a loaded scene, the framework UI's components registered,
// an 800 x 600 screen and default manager settings, plus helpers that make
// UI templates in the template store.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/MUIItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace FrameworkUITest {

struct FrameworkUIFixture : ::testing::Test {
    Engine::Runtime runtime;
    FrameworkUIFixture();
    ~FrameworkUIFixture() override;

    // A template "name" (RectTransform, 200 x 100) in the template store;
    // `build` adds components to it before it is stored. withItem adds a
    // plain MUIItem first.
    Engine::GameObject* MakeTemplate(const std::string& name, bool withItem = true,
                                     const std::function<void(Engine::GameObject*)>& build = nullptr);
    // A UI object under parent (a scene object, for building templates).
    static Engine::GameObject* Child(Engine::GameObject* parent, const std::string& name);
    static Engine::RectTransform* RT(Engine::GameObject* go) {
        return dynamic_cast<Engine::RectTransform*>(go->GetTransform());
    }
    void Frames(int n) { runtime.RunFrames(n); }
    // A tap at a screen pixel on the next frame, then enough frames for it to land.
    void TapAt(Engine::Vector2 p);
    // The UI's event system (made on first use).
    void WithEvents();
};

} // namespace FrameworkUITest

#pragma once
// A runtime with an 800 x 600 screen, an event system and one canvas, and a
// helper that makes UI objects.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace UITest {

struct UIFixture : ::testing::Test {
    Engine::Runtime runtime;
    Engine::Canvas* canvas = nullptr;
    Engine::EventSystem* events = nullptr;
    UIFixture();

    Engine::Canvas* MakeCanvas(const std::string& name, int order);
    // A UI object under parent: anchors, anchored position and size.
    Engine::GameObject* Make(const std::string& name, Engine::GameObject* parent, Engine::Vector2 anchorMin,
                             Engine::Vector2 anchorMax, Engine::Vector2 pos, Engine::Vector2 size);
    Engine::GameObject* Box(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos, Engine::Vector2 size) {
        return Make(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    }
    static Engine::RectTransform* RT(Engine::GameObject* go) {
        return dynamic_cast<Engine::RectTransform*>(go->GetTransform());
    }
    // Plays a script and runs frames.
    void Play(const char* script, int frames);
};

} // namespace UITest

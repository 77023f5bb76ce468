// The UI comes first: a pointer that goes down over a UI raycast target
// belongs to the UI and never reaches a gesture.
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/UIInputModule.h"
#include "tests/engine/input/GestureLog.h"

#include <gtest/gtest.h>

using namespace Engine;
using InputTest::GestureLog;
using InputTest::Rig;

namespace {

struct UIClaim : ::testing::Test {
    Runtime runtime;
    UIInputModule* module = nullptr;
    std::vector<std::string> uiSaw;  // "id:down|up:ui" per pointer change the UI processor saw
    UIClaim() {
        // A button in the bottom-left corner.
        InputSystem::Get().SetUIHitTest([](Vector2 p) { return p.x < 200 && p.y < 100; });
        GameObject* es = GameObject::Create("EventSystem");
        module = es->AddComponent<UIInputModule>();
        module->SetProcessor([this](const std::vector<Pointer>& ps) {
            for (auto& p : ps) {
                if (p.pressedThisFrame) uiSaw.push_back("down:" + std::string(p.ownedByUI ? "ui" : "-"));
                if (p.releasedThisFrame) uiSaw.push_back("up:" + std::string(p.ownedByUI ? "ui" : "-"));
            }
        });
        std::string error;
        InputSystem::Get().AddSource(ScriptedInput::Parse("0 tap 50 50\n0.2 tap 400 400", error));
    }
};

TEST_F(UIClaim, APressOnAButtonNeverReachesAGesture) {
    Rig rig;
    std::vector<Vector2> taps;
    rig.tap->Tapped.Add([&] { taps.push_back(rig.tap->ScreenPosition()); });
    rig.Run(30);
    EXPECT_EQ(taps, (std::vector<Vector2>{{400, 400}}));
    EXPECT_EQ(GestureLog::Join(rig.oneLog.events), "Possible Failed Idle");
    EXPECT_EQ(uiSaw, (std::vector<std::string>{"down:ui", "up:ui", "down:-", "up:-"}));
}

TEST_F(UIClaim, WithTheInputModuleDisabledTheUIHasNoPointers) {
    module->SetEnabled(false);
    Rig rig;
    rig.Run(30);
    EXPECT_EQ(GestureLog::Join(rig.tapLog.events), "Possible Ended Tap Idle Possible Ended Tap Idle");
    EXPECT_TRUE(uiSaw.empty());
}

// The wheel aims with the cursor: over the UI it pinches nothing, beside it
// the pinch is the gestures' even where one virtual finger lands on the UI.
TEST_F(UIClaim, TheWheelPinchesWhereTheCursorIsOffTheUI) {
    std::string error;
    InputSystem::Get().AddSource(ScriptedInput::Parse("0.5 wheel 100 50 2\n1.0 wheel 250 50 2", error));
    Rig rig;
    rig.Run(120);
    EXPECT_EQ(GestureLog::Join(rig.multiLog.events), "Possible Began Changed T Ended C Idle");
    EXPECT_GT(rig.multiLog.scale, 1.0f);
    EXPECT_EQ(uiSaw, (std::vector<std::string>{"down:ui", "up:ui", "down:-", "up:-", "down:-", "down:-", "up:-", "up:-"}));
}

TEST_F(UIClaim, ARegisteredUITouchLayerDecidesInLayerOrder) {
    GameObject* cam = GameObject::Create("MUICamera");
    auto* layer = cam->AddComponent<UITouchLayer>();
    auto* other = GameObject::Create("Other")->AddComponent<UITouchLayer>();
    LayerManager& lm = InputSystem::Get().Layers();
    EXPECT_TRUE(lm.AddLayer(other));
    EXPECT_TRUE(lm.AddLayer(layer, 0));
    EXPECT_FALSE(lm.AddLayer(layer, 0));
    lm.ChangeLayerIndex(lm.Count() - 1, 0);
    EXPECT_EQ(lm.Layers(), (std::vector<TouchLayer*>{other, layer}));
    // Layers decide even with the module off; a layer that hits nothing claims nothing.
    module->SetEnabled(false);
    other->m_layerMask = 0;
    Rig rig;
    rig.Run(30);
    EXPECT_EQ(GestureLog::Join(rig.tapLog.events), "Possible Ended Tap Idle");
    DestroyImmediate(cam);
    EXPECT_EQ(lm.Layers(), (std::vector<TouchLayer*>{other}));
}

} // namespace

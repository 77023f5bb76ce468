#pragma once
// The whole game headless on the shipped assets, from the start scene to
// the main menu, with its save store in a folder of its own. Controls are
// pressed the way a player does: a scripted tap at the centre of the UI
// object found by path (or unique name).
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/control/DataStorageControl.h"
#include "game/manager/GameSetup.h"
#include "game/view/MainUI.h"
#include "game/viewmodel/MainViewModel.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace MenuTest {

struct Menu : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::ScriptedInput* script = nullptr;

    // Starts the game; false when the menu did not come up.
    bool Launch() {
        ::setenv("LANGUAGE", "en", 1);  // the texts checked are the English ones
        runtime = std::make_unique<Engine::Runtime>();
        Engine::Screen::SetHeadlessSize(1280, 720);
        Engine::SaveStore::SetFolder(dir.path.string());
        Kelvo::Manager::RegisterGame();
        script = Engine::InputSystem::Get().AddSource<Engine::ScriptedInput>();
        Engine::SceneManager::LoadScene(Kelvo::Manager::kStartScene);
        return RunUntilMenu();
    }
    // Frames until the menu screen shows its controls and the loading screen is gone.
    bool RunUntilMenu(int maxFrames = 600) {
        for (int f = 0; f < maxFrames; ++f) {
            runtime->Frame();
            auto* play = Engine::FindGameObject("PlayButton");
            if (play && play->ActiveInHierarchy() && !Engine::FindGameObject("LoadingUI")) return true;
        }
        return false;
    }
    void Frames(int n) { runtime->RunFrames(n); }
    // A tap on the object; enough frames for the press and for the observers after it.
    void Click(const std::string& path) {
        script->Click(Engine::Time::UnscaledTimeAsDouble(), path);
        Frames(6);
    }

    static Kelvo::ViewModel::MainViewModel* ViewModel() {
        return Engine::FindObjectOfType<Kelvo::ViewModel::MainViewModel>();
    }
    static Kelvo::View::MainUI* Screen() { return Engine::FindObjectOfType<Kelvo::View::MainUI>(); }
    static const Kelvo::Control::DataStorageControl::MainData& Selection() {
        return Kelvo::Control::DataStorageControl::MainRP().Value();
    }
    static std::string TextOf(const std::string& name) {
        Engine::GameObject* go = Engine::FindGameObject(name);
        auto* t = go ? go->GetComponent<Engine::Text>() : nullptr;
        return t ? t->GetText() : std::string("<no text at ") + name + ">";
    }
    static bool Shown(const std::string& path) {
        Engine::GameObject* go = Engine::FindGameObject(path);
        return go && go->ActiveInHierarchy();
    }
};

} // namespace MenuTest

/*
 * Builds a running game for a test and drives it frame by frame: the constructor registers the
 * game, loads a scene and starts the ads, and the helpers then advance time, tap objects by path
 * and search the log. A derived test may pass a fill mode, which is set before the ads are
 * initialised. Game time moves on only when Seconds or Tap runs frames.
 */
#pragma once
// The whole game's wiring on its own assets, a blank scene with an event
// system, a 960 x 540 screen and the log captured; AdsControl initialised
// and its first two loads answered.
#include "engine/ads/AdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/manager/AdsControl.h"
#include "game/manager/GameSetup.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace AdsGameTest {

struct AdsGame : ::testing::Test {
    // Declared before the runtime, so it is destroyed after it and the save folder outlasts the
    // game.
    TempDir saves;
    Engine::Runtime runtime;
    Engine::LogCapture log;
    Kelvo::Manager::AdsControl* ads = nullptr;
    std::thread::id mainThread = std::this_thread::get_id();

    explicit AdsGame(std::optional<Engine::Ads::FillMode> fill = std::nullopt) {
        Engine::SaveStore::SetFolder(saves.path.string());
        Kelvo::Manager::RegisterGame();
        Engine::Screen::SetHeadlessSize(960, 540);
        Engine::SceneManager::RegisterScene("AdsTest", [](Engine::Scene&) {
            Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        });
        Engine::SceneManager::LoadScene("AdsTest");
        if (fill) Engine::Ads::AdNetwork::SetFillOverride(fill);
        ads = Kelvo::Manager::AdsControl::instance();
        ads->Initialize();
        Seconds(0.6);
    }

    // Adding 0.5 rounds to the nearest whole frame at 60 a second: 0.6 s gives 36, 0.01 s gives 1
    // and 0.005 s gives none.
    void Seconds(double s) { runtime.RunFrames(static_cast<int>(s * 60 + 0.5)); }
    bool OnMain() const { return std::this_thread::get_id() == mainThread; }
    int Lines(const std::string& text) const {
        int n = 0;
        for (auto& l : log.Lines()) n += l.text == text;
        return n;
    }
    int LinesStarting(const std::string& text) const {
        int n = 0;
        for (auto& l : log.Lines()) n += l.text.rfind(text, 0) == 0;
        return n;
    }
    void Tap(const std::string& path) {
        Engine::GameObject* go = Engine::FindGameObject(path);
        ASSERT_NE(go, nullptr) << path;
        auto* rt = dynamic_cast<Engine::RectTransform*>(go->GetTransform());
        auto script = std::make_unique<Engine::ScriptedInput>();
        // The tap lies just after the present moment in unscaled time, so a time scale of 0 does
        // not hold it back.
        script->Tap(Engine::Time::UnscaledTimeAsDouble() + 0.001, rt->ScreenRect().Center());
        Engine::InputSystem::Get().AddSource(std::move(script));
        runtime.RunFrames(6);
    }
};

} // namespace AdsGameTest

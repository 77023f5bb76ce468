#pragma once
// A running game on the shipped content with its HUD, at 1280 x 720 and
// without ads in the way (every show runs its action at once). Controls are
// pressed as a player does: a scripted tap at the centre of the object found
// by its UI path; sliders are dragged across their screen rectangles.
#include "engine/ads/AdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/view/GameUI.h"
#include "game/view/GameUIButton.h"
#include "tests/game/scene/GameSceneFixture.h"

#include <string>
#include <vector>

namespace HudTest {

inline const std::string kHud = "[M.MUIManager]/MUICanvas/GameUI/";
inline const std::string kOptions = "[M.MUIManager]/MPopupCanvers/OptionUI/";

struct Hud : GameSceneTest::GameRun<> {
    Engine::ScriptedInput* script = nullptr;

    Hud() {
        Engine::Ads::AdNetwork::SetFillOverride(Engine::Ads::FillMode::NoFill);
        Engine::Screen::SetHeadlessSize(1280, 720);
        script = Engine::InputSystem::Get().AddSource<Engine::ScriptedInput>();
    }
    // Enters a game and waits for its loading screen to have gone.
    Kelvo::ViewModel::GameViewModel* Play() {
        auto* vm = EnterGame();
        for (int f = 0; vm && f < 300 && Engine::FindGameObject("LoadingUI"); ++f) Frames(1);
        return vm;
    }
    double Now() const { return Engine::Time::UnscaledTimeAsDouble(); }
    void Frames(int n) { runtime.RunFrames(n); }
    // A tap on the object; enough frames for the press and the observers after it.
    void Click(const std::string& path) {
        script->Click(Now(), path);
        Frames(6);
    }
    static Engine::Rect RectOf(const std::string& path) {
        Engine::GameObject* go = Engine::FindGameObject(path);
        auto* rt = go ? dynamic_cast<Engine::RectTransform*>(go->GetTransform()) : nullptr;
        return rt ? rt->ScreenRect() : Engine::Rect{};
    }
    static bool Shown(const std::string& path) {
        Engine::GameObject* go = Engine::FindGameObject(path);
        return go && go->ActiveInHierarchy();
    }
    static Kelvo::View::GameUI* HudOf(Kelvo::ViewModel::GameViewModel* vm) { return vm ? vm->GameUI() : nullptr; }
    // The observer buttons in the HUD's row, in row order.
    static std::vector<GameUIButton*> ObserverButtons(Kelvo::View::GameUI* hud) {
        std::vector<GameUIButton*> out;
        for (Engine::Transform* t : hud->m_rectHorizontalGameUI->Children())
            if (t->GetGameObject()->ActiveSelf())
                if (auto* b = t->GetGameObject()->GetComponent<GameUIButton>()) out.push_back(b);
        return out;
    }
    static int Count(Kelvo::View::GameUI* hud, Kelvo::Define::IconType type) {
        int n = 0;
        for (auto* b : ObserverButtons(hud)) n += b->IconType() == type;
        return n;
    }
};

} // namespace HudTest

#pragma once
// A game run on the test assets with its save store in a temporary folder.
// Restart() ends the run and starts a new one on the same store, as the
// player quitting and launching again.
#include "framework/lights/VertexLightManager.h"
#include "engine/core/Runtime.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/render/RenderComponents.h"
#include "engine/save/SaveStore.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/data/DataComponents.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace GameDataTest {

class Host : public Engine::Behaviour {
    VW_COMPONENT(Host)
};

inline Engine::Routine Flagged(Engine::Routine inner, bool& done) {
    co_yield std::move(inner);
    done = true;
}

struct GameData : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::string assetRoot = VW_TEST_DATA "/game/data";

    GameData() { Start(); }

    void Start() {
        Engine::RuntimeConfig c;
        c.assetRoot = assetRoot;
        runtime = std::make_unique<Engine::Runtime>(c);
        Engine::RegisterRenderComponents();
        M::RegisterFrameworkLightComponents();  // the maps' lamps
        Engine::RegisterLocalizationComponents();
        Kelvo::Data::RegisterDataComponents();
        Engine::SaveStore::SetFolder(dir.path.string());
    }
    void Restart() {
        runtime.reset();
        Start();
    }
    // Runs a routine on the engine's runner until it ends; returns the frames it took.
    int Run(Engine::Routine routine, int maxFrames = 20) {
        bool done = false;
        auto* host = Engine::GameObject::Create("host")->AddComponent<Host>();
        host->StartCoroutine(Flagged(std::move(routine), done));
        int frames = 0;
        while (!done && frames < maxFrames) {
            runtime->Frame();
            ++frames;
        }
        EXPECT_TRUE(done) << "the routine did not end";
        return frames;
    }
    void LoadPlayerData() { Run(Kelvo::Control::DataStorageControl::ILoad()); }
    Engine::SaveStore& Store() { return Engine::SaveStore::Current(); }
    std::string File() const { return dir.File("save.db"); }
};

} // namespace GameDataTest

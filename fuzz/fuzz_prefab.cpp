// The JSON loaders of prefabs and data tables (engine/core Prefab.cpp and
// Serialize.h, with every component and data-asset type the game registers).
// The first byte picks what the rest is read as; the rest is written under a
// Resources folder whose other entries lead to the game's own assets, so a
// prefab may refer to real prefabs, materials and meshes.
#include "FuzzKit.h"

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/Animator.h"
#include "game/manager/GameSetup.h"
#include "game/tables/STBlockPrefabsData.h"
#include "game/tables/STBulletData.h"
#include "game/tables/STBulletPrefabsData.h"
#include "game/tables/STMapData.h"

#include <memory>

namespace fs = std::filesystem;

namespace {

Engine::Runtime* g_runtime = nullptr;

void MakeAssetRoot(const fs::path& root) {
    const fs::path real = fs::path(VW_ASSET_DIR) / "Resources";
    fs::create_directories(root / "Resources" / "Fuzz");
    for (auto& e : fs::directory_iterator(real)) fs::create_directory_symlink(e.path(), root / "Resources" / e.path().filename());
}

template <class T>
void LoadAsset() {
    auto a = Engine::Resources::Load<T>("Fuzz/Input");
    (void)a;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    const fs::path root = Fuzz::ScratchDir() / "assets";
    MakeAssetRoot(root);
    Engine::RuntimeConfig config;
    config.headless = true;
    config.assetRoot = root.string();
    g_runtime = new Engine::Runtime(config);
    Kelvo::Manager::RegisterGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 7;
    const fs::path dir = Fuzz::ScratchDir() / "assets" / "Resources" / "Fuzz";
    std::error_code ec;
    fs::remove(dir / "Input.prefab", ec);
    fs::remove(dir / "Input.asset", ec);
    Fuzz::WriteFile(dir / (kind == 0 ? "Input.prefab" : "Input.asset"), data + 1, size - 1);
    Engine::Resources::ClearCache();
    switch (kind) {
    case 0: {
        Engine::GameObject* go = Engine::Resources::LoadPrefab("Fuzz/Input");
        if (go) (void)Engine::DumpHierarchy(go);
        break;
    }
    case 1: LoadAsset<Kelvo::ScriptableObj::STBulletData>(); break;
    case 2: LoadAsset<Kelvo::ScriptableObj::STBulletPrefabsData>(); break;
    case 3: LoadAsset<Kelvo::ScriptableObj::STBlockPrefabsData>(); break;
    case 4: LoadAsset<Kelvo::ScriptableObj::STMapData>(); break;
    case 5: LoadAsset<Engine::AnimationClip>(); break;
    case 6: LoadAsset<Engine::AnimatorController>(); break;
    }
    Engine::Resources::ClearCache();
    return 0;
}

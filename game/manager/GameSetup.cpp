/*
 * Makes the component types known to the engine and gives the scene manager a builder for each of
 * the three scenes. RegisterGame() runs the engine, framework, voxel and data registrations, then
 * the game's own list, and last hands over the builders. A builder does its work when it is called
 * for a scene: it loads the prefab of that scene's name and instantiates it. The types go in first
 * because a prefab can only be instantiated with component classes that are registered.
 */
#include "game/manager/GameSetup.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialize.h"
#include "engine/input/InputComponents.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/localization/LocalizedText.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIComponents.h"
// The screens' and view-models' field types, complete for their registration.
#include "engine/input/TapGesture.h"
#include "engine/localization/LocalizedText.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/Registration.h"
#include "framework/lights/VertexLightManager.h"
#include "framework/ui/Registration.h"
#include "game/common/SceneActiveManager.h"
#include "game/data/DataComponents.h"
#include "game/manager/AdsControl.h"
#include "game/manager/ApplicationManager.h"
#include "game/view/AdsPopupUI.h"
#include "game/manager/SoundControl.h"
#include "game/view/HudComponents.h"
#include "game/view/LoadingUI.h"
#include "game/viewmodel/GameViewModelComponents.h"
#include "game/reader/ClickReader.h"
#include "game/view/LoadingUI.h"
#include "game/view/MainUI.h"
#include "game/view/MainUIMapSelectItem.h"
#include "game/viewmodel/MainViewModel.h"
#include "voxels/VoxelComponents.h"

namespace Kelvo::Manager {

namespace {

// The flag is static to the process, so a second call returns before it reaches the registry and
// no class is registered twice from here.
void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::Register<ApplicationManager>();
    Engine::ComponentRegistry::Register<Common::SceneActiveManager>();
    Engine::ComponentRegistry::Register<View::LoadingUI>();
    Engine::ComponentRegistry::Register<AdsControl>();
    Engine::ComponentRegistry::Register<View::AdsPopupUI>();
    Engine::ComponentRegistry::Register<SoundControl>();
    ViewModel::RegisterGameViewModelComponents();
    Engine::ComponentRegistry::Register<ViewModel::MainViewModel>();
    Engine::ComponentRegistry::Register<View::MainUI>();
    Engine::ComponentRegistry::Register<View::MainUIMapSelectItem>();
    Engine::ComponentRegistry::Register<Reader::ClickReader>();
    View::RegisterHudComponents();
}

// A scene is a copy of its prefab; a missing prefab leaves the scene empty
// (the loader has logged why).
void BuildFromPrefab(const std::string& name) {
    // The path is made from the scene's name, so "GameScene" loads "Scenes/GameScene"; renaming a
    // scene means renaming its prefab as well.
    Engine::GameObject* t = Engine::Resources::Load<Engine::GameObject>("Scenes/" + name);
    if (!t) {
        Engine::Log::Error("scene '" + name + "' has no prefab 'Scenes/" + name + "'");
        return;
    }
    Engine::Instantiate(t);
}

} // namespace

void RegisterGame() {
    Engine::RegisterPhysicsComponents();
    Engine::RegisterRenderComponents();
    Engine::RegisterInputComponents();
    Engine::RegisterUIComponents();
    Engine::RegisterLocalizationComponents();
    Engine::RegisterFrameworkCoreComponents();
    Engine::RegisterFrameworkUIComponents();
    Engine::RegisterAudioComponents();
    M::RegisterFrameworkLightComponents();
    MVoxels::RegisterVoxelComponents();
    Data::RegisterDataComponents();
    RegisterGameComponents();
    // The lambda copies the pointer, not the text. That is enough because the three names are
    // string literals with static storage, so the pointer is still good when a scene is built long
    // after this loop.
    for (const char* name : {kStartScene, "MainScene", "GameScene"})
        Engine::SceneManager::RegisterScene(name, [name](Engine::Scene&) { BuildFromPrefab(name); });
}

} // namespace Kelvo::Manager

/*
 * Makes the game scene's component types known to the engine's registry in a single call, with the
 * bullet components added through their own function.
 */
#include "game/viewmodel/GameViewModelComponents.h"

#include "engine/core/Serialize.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/control/TouchController.h"
#include "game/model/BlockController.h"
#include "game/model/BulletComponents.h"
#include "game/model/CameraController.h"
#include "game/model/PlayerController.h"
#include "game/model/ShooterController.h"
#include "game/viewmodel/GameViewModel.h"

namespace Kelvo::ViewModel {

void RegisterGameViewModelComponents() {
    // The flag is set before the work starts, so a nested or repeated call returns at once. It is
    // a plain bool without a lock, so calls have to come from one thread.
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::Register<GameViewModel>();
    Engine::ComponentRegistry::Register<Model::CameraController>();
    Engine::ComponentRegistry::Register<Model::ShooterController>();
    Engine::ComponentRegistry::Register<Model::PlayerController>();
    Engine::ComponentRegistry::Register<Model::BlockController>();
    Engine::ComponentRegistry::Register<Control::TouchController>();
    Model::RegisterBulletComponents();
}

} // namespace Kelvo::ViewModel

/*
 * Switches a scene's visuals on and off and moves its ground; an object reference left unassigned
 * makes the call do nothing.
 */
#include "game/common/SceneActiveManager.h"

namespace Kelvo::Common {

void SceneActiveManager::ShowScene() {
    if (VisualGroupGO) VisualGroupGO->SetActive(true);
}

void SceneActiveManager::HideScene() {
    if (VisualGroupGO) VisualGroupGO->SetActive(false);
}

void SceneActiveManager::GameRoundPositionSetting(float groundPosition) {
    if (GroundGO) GroundGO->GetTransform()->SetPosition({0, groundPosition, 0});
}

} // namespace Kelvo::Common

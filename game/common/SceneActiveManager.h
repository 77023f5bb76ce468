#pragma once
// SceneActiveManager: the scene component of each play scene. Hiding the
// scene switches off everything it shows (the main menu's showroom stays
// loaded, out of sight, under the game scene).
#include "engine/core/GameObject.h"
#include "framework/core/MScene.h"

namespace Kelvo::Common {

class SceneActiveManager : public M::MScene {
    VW_COMPONENT(SceneActiveManager)
public:
    Engine::Ref<Engine::GameObject> VisualGroupGO;
    Engine::Ref<Engine::GameObject> GroundGO;

    void ShowScene() override;
    void HideScene() override;
    // Puts the ground at that height.
    void GameRoundPositionSetting(float groundPosition);

    template <class V> void Reflect(V& v) {
        MScene::Reflect(v);
        v("VisualGroupGO", VisualGroupGO);
        v("GroundGO", GroundGO);
    }
};

} // namespace Kelvo::Common

#pragma once
// GameViewModel: the root of the game scene's template. The scene flow
// spawns it from the pool and runs IInit(), which starts the five
// controllers in the order touch, camera, shooter, block, player, then
// follows the Shadow option on the scene light, opens the HUD and shows the
// banner. Dispose() closes everything (camera, shooter, player, block,
// touch) behind a loading screen, returns the view-model to the pool and
// loads the main scene.
//
// The object is reused from game to game; Instance() is the first one that
// started, which is therefore always the live one. Main thread only.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/rx/Disposable.h"
#include "game/common/IViewModel.h"

#include <memory>

namespace Engine { class Light; }
namespace Kelvo::View { class GameUI; }
namespace Kelvo::Control { class TouchController; }

namespace Kelvo::Model {
class BlockController;
class CameraController;
class PlayerController;
class ShooterController;
}

namespace Kelvo::ViewModel {

class GameViewModel : public Engine::Behaviour, public Common::IViewModel {
    VW_COMPONENT(GameViewModel)
public:
    Engine::Ref<Model::CameraController> m_cameraCntr;
    Engine::Ref<Model::ShooterController> m_shooterCntr;
    Engine::Ref<Model::PlayerController> m_playerCntr;
    Engine::Ref<Model::BlockController> m_blockCntr;
    Engine::Ref<Control::TouchController> m_touchCntr;
    Engine::Ref<Engine::Light> m_light;

    Model::CameraController* CameraCntr() const { return m_cameraCntr.Get(); }
    Model::ShooterController* ShooterCntr() const { return m_shooterCntr.Get(); }
    Model::PlayerController* PlayerCntr() const { return m_playerCntr.Get(); }
    Model::BlockController* BlockCntr() const { return m_blockCntr.Get(); }
    Control::TouchController* TouchCntr() const { return m_touchCntr.Get(); }
    static GameViewModel* Instance() { return m_instance.Get(); }
    // The HUD of the running game (the closed one after the game).
    View::GameUI* GameUI() const { return m_gameUI.Get(); }
    // From the end of IInit() to the first step of IDispose(): the
    // controllers take touches and HUD calls.
    bool IsRunning() const { return m_running; }

    // Starts the game; the scene flow runs it once per game.
    Engine::Routine IInit() override;
    // Leaves the game: IDispose(), then back to the pool and the main scene.
    // Calls while it is under way do nothing.
    void Dispose();
    Engine::Routine IDispose();

    // The HUD's arrows: the next missile kind (+1) or the previous (-1),
    // clamped to the bullet table; no wrap-around.
    void MissileSelect(int32_t dir);
    // The next or previous colour of the current kind, clamped; on a kind
    // whose colours are locked, the offer to unlock them for a rewarded ad.
    void ColorSelect(int32_t dir);
    void BlockReset();
    void CameraReset();

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_cameraCntr", m_cameraCntr);
        v("m_shooterCntr", m_shooterCntr);
        v("m_playerCntr", m_playerCntr);
        v("m_blockCntr", m_blockCntr);
        v("m_touchCntr", m_touchCntr);
        v("m_light", m_light);
    }

private:
    void OpenHUD();
    void CloseHUD();

    std::unique_ptr<Engine::CompositeDisposable> m_rxdisable;
    bool m_running = false;
    bool m_leaving = false;  // Dispose() under way
    // The HUD opened by IInit(); it names the closed one after IDispose().
    Engine::Ref<View::GameUI> m_gameUI;
    static inline Engine::Ref<GameViewModel> m_instance;
};

} // namespace Kelvo::ViewModel

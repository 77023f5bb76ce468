/*
 * Carries a game from start to exit and turns the HUD's requests into calls on the controllers.
 * IInit waits for each controller's own start routine and raises m_running last; IDispose lowers
 * it first, before anything is torn down. The shadow subscription belongs to m_rxdisable, which
 * IInit builds anew and IDispose discards, so a reused object does not gather old ones. Missile
 * and colour steps start from the player controller's current choice and give it back a clamped
 * one.
 */
#include "game/viewmodel/GameViewModel.h"

#include "engine/core/Enum.h"
#include "engine/render/Light.h"
#include "engine/routine/Waits.h"
#include "engine/rx/Streams.h"
#include "framework/core/MCoroutiner.h"
#include "framework/core/MObjectPool.h"
#include "framework/ui/MUIItem.h"
#include "game/common/Define.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/control/SceneControl.h"
#include "game/control/TouchController.h"
#include "game/control/UserControl.h"
#include "game/manager/AdsControl.h"
#include "game/model/BlockController.h"
#include "game/model/CameraController.h"
#include "game/model/PlayerController.h"
#include "game/model/ShooterController.h"
#include "game/view/AdsPopupUI.h"
#include "game/view/GameUI.h"
#include "game/view/LoadingUI.h"

#include <algorithm>

namespace Kelvo::ViewModel {

using Control::SceneControl;

Engine::Routine GameViewModel::IInit() {
    if (!m_instance) m_instance = Engine::Ref<GameViewModel>(this);
    // Each co_yield lets that controller's routine finish before the next one starts. The
    // references are used without a test, so all five must be set before IInit runs.
    co_yield m_touchCntr->IInit();
    co_yield m_cameraCntr->IInit();
    co_yield m_shooterCntr->IInit();
    co_yield m_blockCntr->IInit();
    co_yield m_playerCntr->IInit();

    m_rxdisable = std::make_unique<Engine::CompositeDisposable>();
    Engine::Ref<Engine::Light> light = m_light;
    // The option is polled each frame, so a change made in the options popup reaches the light
    // during the game. The handler holds its own reference to the light and does not need the
    // view-model.
    Engine::Rx::EveryFrameChanges([] { return Control::UserControl::MyOption().Shadow; })
        .Subscribe([light](const bool& on) {
            if (light) light->m_shadows = on ? Engine::LightShadows::Hard : Engine::LightShadows::None;
        })
        .AddTo(*m_rxdisable);
    // The HUD comes after the controllers because Init(this) lets it reach them through the
    // view-model.
    OpenHUD();
    Manager::AdsControl::instance()->ShowBanner();
    m_running = true;
}

void GameViewModel::OpenHUD() {
    View::GameUI* hud = View::GameUI::Instantiate();
    m_gameUI = Engine::Ref<View::GameUI>(hud);
    if (hud) hud->Init(this);
}

void GameViewModel::CloseHUD() {
    if (View::GameUI* hud = m_gameUI.Get()) hud->Dispose();
}

Engine::Routine GameViewModel::IDispose() {
    m_running = false;
    Manager::AdsControl::instance()->HideBanner();
    SceneControl::LoadingUI = Engine::Ref<View::LoadingUI>(View::LoadingUI::Instantiate());
    // During this second the controllers still exist behind the loading screen; only m_running
    // tells that the game is over.
    co_yield Engine::WaitForSeconds(1.0f);

    if (m_rxdisable) {
        m_rxdisable->Dispose();
        m_rxdisable.reset();
    }
    CloseHUD();
    co_yield m_cameraCntr->IDispose();
    co_yield m_shooterCntr->IDispose();
    co_yield m_playerCntr->IDispose();
    co_yield m_blockCntr->IDispose();
    co_yield m_touchCntr->IDispose();
    co_yield Engine::WaitForEndOfFrame();
}

void GameViewModel::Dispose() {
    // A second press of the way out while the game closes would close it
    // twice and hand the view-model back to the pool twice.
    if (m_leaving) return;
    m_leaving = true;
    Engine::Ref<GameViewModel> self(this);
    Engine::Rx::FromRoutine(IDispose()).Subscribe({}, {}, [self] {
        GameViewModel* vm = self.Get();
        if (vm) {
            // The flag is cleared before the object goes back to the pool. Left set, it would make
            // Dispose() return at once in the next game played with this object.
            vm->m_leaving = false;
            MObjectPool::Recycle(vm->GetGameObject());
        }
        // The load runs on MCoroutiner because this object has just been recycled, and it starts
        // even if the view-model is gone.
        M::MCoroutiner::StartCoroutine(SceneControl::ILoadActiveScene(Control::SceneType::MainScene), nullptr, true);
    });
}

void GameViewModel::MissileSelect(int32_t dir) {
    // The bullet table's kinds; before that table is shipped, every kind.
    const auto& table = Control::DataControl::BulletData();
    const int32_t n = table ? static_cast<int32_t>(table->BulletList().size())
                            : static_cast<int32_t>(Define::MissileType::Symbol) + 1;
    if (n <= 0) return;
    const int32_t current = static_cast<int32_t>(m_playerCntr->CurrentMissileType().Value());
    // With five kinds and kind 4 selected, +1 gives 5, which the clamp brings back to 4.
    m_playerCntr->SelectMissile(static_cast<Define::MissileType>(std::clamp(current + dir, 0, n - 1)));
}

void GameViewModel::ColorSelect(int32_t dir) {
    Model::PlayerController* player = m_playerCntr.Get();
    if (player->CurrentMissileColorOpen()) {
        // Called for its effect, not its result: it prepares the list that TempColorTypes()
        // returns for this kind, so it has to come before that list is read.
        Define::GetPossibleMissileColorTypes(player->CurrentMissileType().Value());
        const auto& colours = Define::TempColorTypes();
        if (colours.empty()) return;
        const int32_t i = Define::TempColorToIndexMissileColor(player->CurrentMissileColorType().Value());
        const int32_t j = std::clamp(i + dir, 0, static_cast<int32_t>(colours.size()) - 1);
        player->SelectColor(colours[static_cast<size_t>(j)]);
        return;
    }
    View::AdsPopupUI* prompt = View::AdsPopupUI::Instantiate();
    if (!prompt) return;
    Engine::Ref<Model::PlayerController> ref(player);
    prompt->Init(Engine::EnumName(player->CurrentMissileType().Value()), Define::ColorLock(), [ref] {
        Model::PlayerController* p = ref.Get();
        if (!p) return;
        Control::DataStorageControl::BuyMissileColor(p->CurrentMissileType().Value());
        // The purchase is recorded first, so that the refresh works from the unlocked state.
        p->Refresh();
    });
}

void GameViewModel::BlockReset() { m_blockCntr->BlockReset(); }

void GameViewModel::CameraReset() { m_cameraCntr->Reset(); }

} // namespace Kelvo::ViewModel

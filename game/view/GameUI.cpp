/*
 * Drives the in-game HUD through two sets of subscriptions. Those made in Awake and ButtonInit
 * last as long as the HUD object and serve the missile and colour selectors and the fixed buttons;
 * those made by Init live in m_rxDisable until Dispose and follow one game. The second set mostly
 * polls flags and counts each frame and shows a reset button when there is something to put back.
 * Presses go the other way, through the view-model to its controllers.
 */
#include "game/view/GameUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizedText.h"
#include "engine/rx/Rx.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/MObjectPool.h"
#include "framework/ui/MUIManager.h"
#include "game/control/TouchController.h"
#include "game/manager/AdsControl.h"
#include "game/model/BlockController.h"
#include "game/model/CameraController.h"
#include "game/model/PlayerController.h"
#include "game/model/ShooterController.h"
#include "game/view/GameUIButton.h"
#include "game/view/OptionUI.h"
#include "game/viewmodel/GameViewModel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Kelvo::View {

using IconType = Define::IconType;
using Model::BlockController;
using ViewModel::GameViewModel;

namespace {

// A flag's rises: the first check's true and every later change to true.
Engine::Observable<bool> Rises(std::function<bool()> flag) {
    // A flag read as false, true, true, false, true gives two events, one for each time it turns
    // on.
    return Engine::Rx::EveryFrameChanges(std::move(flag)).Where([](const bool& on) { return on; });
}

// Calls `call` with the HUD's view-model at the time of the press.
void OnPress(Engine::Button* button, Engine::Ref<GameUI> ui, std::function<void(GameViewModel&)> call) {
    if (!button) return;
    button->OnClick().Add([ui, call = std::move(call)] {
        if (ui && ui->Gvm()) call(*ui->Gvm());
    });
}

// Collects the buttons into a list of their own, because callers release them and a release may
// change the row's children during the walk. Inactive children are passed over.
std::vector<GameUIButton*> ActiveButtons(Engine::RectTransform* row) {
    std::vector<GameUIButton*> out;
    if (!row) return out;
    for (Engine::Transform* child : row->Children()) {
        Engine::GameObject* go = child ? child->GetGameObject() : nullptr;
        if (!go || !go->ActiveSelf()) continue;
        if (auto* b = go->GetComponent<GameUIButton>()) out.push_back(b);
    }
    return out;
}

} // namespace

GameUI* GameUI::Instantiate() {
    M::MUIItem* item = M::MUIManager::instance()->AddUI(kPath);
    return item ? item->GetGameObject()->GetComponent<GameUI>() : nullptr;
}

std::string GameUI::ZoomPercent(float ratio) {
    // Whole percent, halves away from zero, at least two digits.
    const long percent = std::lround(static_cast<double>(ratio) * 100.0);
    char buf[32];
    // The sign is printed apart so that it does not use up one of the two digits: 0.05 gives 05%,
    // -0.05 gives -05% and 1.0 gives 100%.
    std::snprintf(buf, sizeof buf, "%s%02ld%%", percent < 0 ? "-" : "", std::labs(percent));
    return buf;
}

// The wiring that lives as long as the HUD object. The game view-model is
// the one live view-model of the run (it is reused from game to game).
void GameUI::Awake() {
    MUIItem::Awake();
    // A second pass would add every click handler again, and one press would then act twice.
    if (m_wired) return;
    m_wired = true;
    Engine::Ref<GameUI> self(this);
    // Taken from Instance because m_gameViewModel is not set until Init.
    GameViewModel* vm = GameViewModel::Instance();
    if (vm && vm->PlayerCntr())
        vm->PlayerCntr()->CurrentMissileType().AsObservable().DistinctUntilChanged()
            .Subscribe([self](const Define::MissileType& m) {
                if (self && self->m_lltMissilename) self->m_lltMissilename->SetTranslationName(Engine::EnumName(m));
            })
            .AddTo(this);
    OnPress(m_missileSelectRight.Get(), self, [](GameViewModel& g) { g.MissileSelect(+1); });
    OnPress(m_missileSelectLeft.Get(), self, [](GameViewModel& g) { g.MissileSelect(-1); });

    // A second press within a few frames (a double tap) starts no second interstitial.
    auto back = std::make_shared<Engine::Subject<Engine::Unit>>();
    if (m_mainMoveSceneBtn) m_mainMoveSceneBtn->OnClick().Add([back] { back->OnNext(Engine::Unit{}); });
    // The first press goes through and those in the next kBackThrottleFrames frames are dropped.
    // The clicks pass through a subject so that they can be throttled as a stream.
    back->AsObservable().ThrottleFirstFrames(kBackThrottleFrames)
        .Subscribe([self](const Engine::Unit&) {
            if (!self || !self->Gvm()) return;
            // Held from the press on, so the game that is left after the interstitial is the one
            // that was running when the button was pressed.
            Engine::Ref<GameViewModel> g(self->Gvm());
            Manager::AdsControl::instance()->ShowInterstitial([g] {
                if (g) g->Dispose();
            });
        })
        .AddTo(this);
    if (m_optionBtn) m_optionBtn->OnClick().Add([] {
        if (OptionUI* options = OptionUI::Instantiate()) options->Init();
    });
    ButtonInit();
}

void GameUI::ButtonInit() {
    Engine::Ref<GameUI> self(this);
    GameViewModel* vm = GameViewModel::Instance();
    if (Model::PlayerController* player = vm ? vm->PlayerCntr() : nullptr) {
        player->CurrentMissileColorType().AsObservable().DistinctUntilChanged()
            .Subscribe([self](const Define::ColorType& c) {
                if (!self || !self->m_colorImg) return;
                Engine::Color colour = Define::GetColorTypeToColor(c);
                // The swatch stays opaque whatever alpha the colour table gives.
                colour.a = 1.0f;
                self->m_colorImg->m_color = colour;
            })
            .AddTo(this);
        Engine::Ref<Model::PlayerController> p(player);
        // Openness is polled, so the lock follows an unlock made elsewhere without being told.
        // With the player gone it counts as open and the lock is hidden.
        Engine::Rx::EveryFrameChanges([p] { return p ? p->CurrentMissileColorOpen() : true; })
            .Subscribe([self](const bool& open) {
                if (self && self->m_colorLockGO) self->m_colorLockGO->SetActive(!open);
            })
            .AddTo(this);
    }
    OnPress(m_colorLeftBtn.Get(), self, [](GameViewModel& g) { g.ColorSelect(-1); });
    OnPress(m_colorRightBtn.Get(), self, [](GameViewModel& g) { g.ColorSelect(+1); });
    OnPress(m_colorResetBtn.Get(), self, [](GameViewModel& g) { g.BlockCntr()->ResetColorVoxel(); });
    OnPress(m_activeVoxelResetBtn.Get(), self, [](GameViewModel& g) { g.BlockCntr()->ResetActiveVoxel(); });
    // Setting off the mines also takes away the button that offered to reset them.
    OnPress(m_mineExplosionBtn.Get(), self, [self](GameViewModel& g) {
        g.ShooterCntr()->SubBulletFire();
        if (self) self->ObsaverButtonRemove(IconType::SubBulletReset);
    });
}

// The order matters: both steps read the view-model, and ObserverInit creates the bag without
// which ZoomViewer subscribes to nothing.
void GameUI::Init(GameViewModel* gvm) {
    m_gameViewModel = Engine::Ref<GameViewModel>(gvm);
    ObserverInit();
    ZoomViewer();
}

void GameUI::ObserverInit() {
    // An existing bag is reused, so each Init needs a Dispose before the next one; otherwise every
    // handler would be subscribed twice.
    if (!m_rxDisable) m_rxDisable = std::make_unique<Engine::CompositeDisposable>();
    auto& bag = *m_rxDisable;
    Engine::Ref<GameUI> self(this);
    GameViewModel* vm = m_gameViewModel.Get();
    if (!vm) return;
    Engine::Ref<Model::CameraController> camera(vm->CameraCntr());
    Engine::Ref<Model::ShooterController> shooter(vm->ShooterCntr());
    auto spawn = [self](IconType type) {
        return [self, type](const bool&) {
            if (self) self->ObserverButtonCreate(type);
        };
    };
    // A flag that is already true at the first check gets its button too. A controller that is
    // gone reads as false and brings up none.
    Rises([camera] { return camera && camera->IsChanged(); }).Subscribe(spawn(IconType::Camera)).AddTo(bag);
    Rises([] { return BlockController::IsBlockChanged; }).Subscribe(spawn(IconType::AllVoxelReset)).AddTo(bag);
    Rises([shooter] { return shooter && shooter->IsEffectBullet(); })
        .Subscribe(spawn(IconType::EffectBulletReset))
        .AddTo(bag);
    Rises([shooter] { return shooter && shooter->IsSubBullet(); }).Subscribe(spawn(IconType::SubBulletReset)).AddTo(bag);

    // Takes a pointer to the member, so one handler serves three buttons and reads the field at
    // each change. A count going 0, 3, 5, 0 hides the button, shows it, leaves it shown and hides
    // it again.
    auto follow = [self](Engine::Ref<Engine::Button> GameUI::*button) {
        return [self, button](const size_t& count) {
            if (self) self->ShowButton(((*self).*button).Get(), count > 0);
        };
    };
    Engine::Rx::EveryFrameChanges([] { return BlockController::ColorVoxelList().size(); })
        .Subscribe(follow(&GameUI::m_colorResetBtn))
        .AddTo(bag);
    Engine::Rx::EveryFrameChanges([] { return BlockController::ActiveVoxelList().size(); })
        .Subscribe(follow(&GameUI::m_activeVoxelResetBtn))
        .AddTo(bag);
    Engine::Rx::EveryFrameChanges([shooter] { return shooter ? shooter->SubBulletContainer().size() : size_t{0}; })
        .Subscribe(follow(&GameUI::m_mineExplosionBtn))
        .AddTo(bag);
    if (m_voxelActiveCountText) m_voxelActiveCountText->GetGameObject()->SetActive(false);
}

void GameUI::ZoomViewer() {
    if (m_zoomCanvasGroup) m_zoomCanvasGroup->m_alpha = 0.0f;
    GameViewModel* vm = m_gameViewModel.Get();
    if (!vm || !m_rxDisable) return;
    auto& bag = *m_rxDisable;
    Engine::Ref<GameUI> self(this);
    Engine::Ref<Model::CameraController> camera(vm->CameraCntr());
    if (camera)
        camera->CurrentZoom().AsObservable().DistinctUntilChanged()
            .Subscribe([self, camera](const float& zoom) {
                if (!self || !camera) return;
                // The limit's Min.z stands for full zoom-out. With a limit of -80 and a zoom of
                // -20 the ratio is 0.25, so the text reads 25% and the bar is 200 wide on a HUD
                // 800 wide. A limit of zero gives 0 instead of a division by zero.
                const float farthest = camera->CameraLimit().Min.z;
                const float ratio = farthest != 0.0f ? zoom / farthest : 0.0f;
                if (Engine::RectTransform* bar = self->m_zoomImg.Get()) {
                    // The bar is as wide as that share of the screen: the
                    // HUD covers the screen, so its width is the screen's.
                    auto* root = dynamic_cast<Engine::RectTransform*>(self->GetTransform());
                    const float screen = root ? root->GetRect().width : 0.0f;
                    bar->m_sizeDelta = {ratio * screen, 0.0f};
                }
                if (self->m_zoomText) self->m_zoomText->SetText(ZoomPercent(ratio));
            })
            .AddTo(bag);
    Engine::Ref<Control::TouchController> touch(vm->TouchCntr());
    using State = Control::TouchController::TouchState;
    Engine::Rx::EveryFrameChanges([touch] { return touch ? touch->TouchStateRP().Value() : State::None; })
        .Subscribe([self](const State& s) {
            if (!self) return;
            // Touch states other than these two leave the zoom display as it is.
            if (s == State::CameraZoom) self->FadeZoom(1.0f);
            else if (s == State::None) self->FadeZoom(0.0f);
        })
        .AddTo(bag);
}

void GameUI::FadeZoom(float alpha) {
    Engine::CanvasGroup* group = m_zoomCanvasGroup.Get();
    if (!group) return;
    // An earlier fade must go first, or two tweens would write the same alpha towards different
    // ends.
    Engine::Tweens::KillTweensOf(group->GetGameObject());
    Engine::Ref<Engine::CanvasGroup> ref(group);
    // Starts from the present alpha, so a fade turned round at 0.4 goes on from 0.4 without a
    // jump. The target set at the end is what lets the next call find and kill this tween.
    Engine::Tweens::To([ref] { return ref ? ref->m_alpha : 0.0f; },
                       [ref](const float& a) {
                           if (ref) ref->m_alpha = a;
                       },
                       alpha, 0.5f)
        ->SetTarget(group->GetGameObject());
}

void GameUI::ShowButton(Engine::Button* button, bool shown) {
    if (button) button->GetGameObject()->SetActive(shown);
}

void GameUI::ObserverButtonCreate(IconType type) {
    if (!m_tempButton || !m_rectHorizontalGameUI) return;
    Engine::GameObject* go = MObjectPool::Spawn(m_tempButton->GetGameObject(), m_rectHorizontalGameUI.Get());
    if (!go) return;
    // Named by what it puts back, so a script can click the one it means.
    go->SetName("ObserverButton_" + Engine::EnumName(type));
    // A pooled button may still carry the placement of its last use.
    Engine::Transform* t = go->GetTransform();
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    go->SetActive(true);
    Engine::Ref<GameUI> self(this);
    // The template must carry a GameUIButton, as the component is used without a check.
    go->GetComponent<GameUIButton>()->Init(type, [self](IconType clicked) {
        if (self) self->ObserverButtonClickHandler(clicked);
    });
}

// Releases every active button of the type, not just the first, since each rise of a flag spawns
// another.
void GameUI::ObsaverButtonRemove(IconType type) {
    for (GameUIButton* b : ActiveButtons(m_rectHorizontalGameUI.Get()))
        if (b->IconType() == type) b->Release();
}

// Clears both kinds of button: the spawned ones go back one by one, while the three fixed ones are
// only hidden and come back when their counts are polled again.
void GameUI::ObserverButtonReset() {
    for (GameUIButton* b : ActiveButtons(m_rectHorizontalGameUI.Get())) b->Release();
    ShowButton(m_colorResetBtn.Get(), false);
    ShowButton(m_activeVoxelResetBtn.Get(), false);
    ShowButton(m_mineExplosionBtn.Get(), false);
}

void GameUI::ObserverButtonClickHandler(IconType type) {
    GameViewModel* vm = m_gameViewModel.Get();
    if (!vm) return;
    // Matches the four types that ObserverInit spawns; a new type needs a rise there and a case
    // here, or its button does nothing.
    switch (type) {
    case IconType::Camera: vm->CameraCntr()->Reset(); break;
    case IconType::AllVoxelReset: vm->BlockCntr()->BlockReset(); break;
    case IconType::EffectBulletReset: vm->ShooterCntr()->EffectReset(); break;
    case IconType::SubBulletReset: vm->ShooterCntr()->SubBulletReset(); break;
    default: break;
    }
}

void GameUI::Dispose() {
    ObserverButtonReset();
    if (m_rxDisable) m_rxDisable->Dispose();
    // Dropped as well as disposed, because in Rx a disposed composite at once disposes whatever is
    // added to it; the next Init then makes a new bag. The subscriptions from Awake are not in it
    // and stay.
    m_rxDisable.reset();
    MUIItem::Dispose();
}

} // namespace Kelvo::View

#include "game/model/ShooterController.h"

#include "engine/core/Transform.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/render/Camera.h"
#include "engine/routine/Waits.h"
#include "framework/core/MCoroutiner.h"
#include "game/control/TouchController.h"
#include "game/control/UserControl.h"
#include "game/model/CameraController.h"
#include "game/model/PlayerController.h"
#include "game/viewmodel/GameViewModel.h"

#include <glm/geometric.hpp>

namespace Kelvo::Model {

using TouchState = Control::TouchController::TouchState;

Engine::Routine ShooterController::IInit() {
    auto& bag = Bag();
    ViewModel::GameViewModel* vm = ViewModel();
    PlayerController* player = vm->PlayerCntr();
    player->CurrentMissileColorType()
        .AsObservable()
        .DistinctUntilChanged()
        .Subscribe([this, player](const Define::ColorType& c) { MissileChanged(player->CurrentMissileType().Value(), c); })
        .AddTo(bag);
    player->CurrentMissileType()
        .AsObservable()
        .DistinctUntilChanged()
        .Subscribe([this, player](const Define::MissileType& m) {
            MissileChanged(m, player->CurrentMissileColorType().Value());
        })
        .AddTo(bag);
    vm->TouchCntr()
        ->TouchStateRP()
        .AsObservable()
        .DistinctUntilChanged()
        .Subscribe([this](const TouchState& s) { OnTouchState(static_cast<int32_t>(s)); })
        .AddTo(bag);
    co_yield nullptr;
}

Engine::Routine ShooterController::IDispose() {
    DisposeBag();
    // Repeated fire would otherwise go on under the loading screen until
    // the next game's first touch.
    StopLoopFire();
    co_yield nullptr;
}

void ShooterController::OnDestroy() { StopLoopFire(); }

void ShooterController::MissileChanged(Define::MissileType missileT, Define::ColorType colorT) {
    m_missileT = missileT;
    m_colorT = colorT;
}

void ShooterController::StopLoopFire() {
    if (!m_ILoopFire) return;
    m_ILoopFire->Dispose();
    m_ILoopFire.reset();
}

void ShooterController::OnTouchState(int32_t state) {
    switch (static_cast<TouchState>(state)) {
    case TouchState::None:
        StopLoopFire();
        break;
    case TouchState::Fire:
        if (auto* one = ViewModel()->TouchCntr()->ScreenGestureOne()) ShootAt(one->ScreenPosition());
        break;
    case TouchState::LoopFire:
        StopLoopFire();
        m_ILoopFire = M::MCoroutiner::StartCoroutine(ILoopFire(), nullptr, true);
        break;
    case TouchState::LoopMultiFire:
        StopLoopFire();
        m_ILoopFire = M::MCoroutiner::StartCoroutine(IMultiLoopFire(), nullptr, true);
        break;
    default:
        break;
    }
}

void ShooterController::ShootAt(const Engine::Vector2& screen) {
    const Engine::Vector3 s = GetStartPosition(Engine::Vector3(screen.x, screen.y, 0));
    Fire(s, GetFireDirection(s));
}

Engine::Vector3 ShooterController::GetStartPosition(const Engine::Vector3& fromposition) const {
    Engine::Camera* cam = ViewModel()->CameraCntr()->Camera();
    if (!cam) return fromposition;
    const float distance = Control::UserControl::MyOption().BulletStartPosition;
    return cam->ScreenToWorldPoint(Engine::Vector3(fromposition.x, fromposition.y, fromposition.z + distance));
}

Engine::Vector3 ShooterController::GetFireDirection(const Engine::Vector3& startposition) const {
    Engine::Camera* cam = ViewModel()->CameraCntr()->Camera();
    if (!cam) return Engine::Vector3(0);
    const Engine::Vector3 d = startposition - cam->GetTransform()->Position();
    const float length = glm::length(d);
    return length <= 1e-5f ? Engine::Vector3(0) : d / length;
}

// The shot becomes a pooled bullet of the current kind and colour here,
// flying along `direction`.
void ShooterController::Fire(const Engine::Vector3& startPosition, const Engine::Vector3& direction) {
    Fired.Invoke(startPosition, direction);
}

Engine::Routine ShooterController::ILoopFire() {
    for (;;) {
        if (auto* one = ViewModel()->TouchCntr()->ScreenGestureOne()) ShootAt(one->ScreenPosition());
        co_yield Engine::WaitForSeconds(Control::UserControl::MyOption().BulletLoopInterval);
    }
}

Engine::Routine ShooterController::IMultiLoopFire() {
    for (;;) {
        if (auto* multi = ViewModel()->TouchCntr()->ScreenGestureMulti())
            for (const Engine::Pointer& p : multi->ActivePointers()) ShootAt(p.position);
        co_yield Engine::WaitForSeconds(Control::UserControl::MyOption().BulletLoopInterval);
    }
}

} // namespace Kelvo::Model

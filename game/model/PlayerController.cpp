/*
 * Holds the selected missile kind and lets the colour follow it. SelectMissile() only sets the
 * kind; the subscription made in Awake() then runs MissileChanged(), which works out the colour
 * and stores it.
 */
#include "game/model/PlayerController.h"

#include "game/control/DataStorageControl.h"

namespace Kelvo::Model {

using Control::DataStorageControl;

void PlayerController::Awake() {
    ControllerAbstruct::Awake();
    m_missileType.SetValue(Define::MissileType::Acid);
    // Tied to the component and not to the bag, so it lasts from game to game. Selecting the same
    // kind again does not run the handler.
    m_missileType.AsObservable()
        .DistinctUntilChanged()
        .Subscribe([this](const Define::MissileType& kind) { MissileChanged(kind); })
        .AddTo(this);
}

void PlayerController::MissileChanged(Define::MissileType kind) {
    // Set before the colour changes, so that whoever reacts to the new colour already reads the
    // flag of the new kind.
    m_currentMissileColorOpen = DataStorageControl::IsBuyMissileColor(kind);
    if (!m_currentMissileColorOpen) {
        // A locked kind shows Blue, and nothing is stored for it.
        m_missileColorType.SetValue(Define::ColorType::Blue);
        return;
    }
    Define::ColorType colour = Define::ColorType::Blue;
    // These three kinds take OnlyOne whatever colour is stored, and the save below then stores
    // OnlyOne for them.
    if (kind == Define::MissileType::Frost || kind == Define::MissileType::Shadow || kind == Define::MissileType::Storm) {
        colour = Define::ColorType::OnlyOne;
    } else {
        // An unlocked kind always has a stored colour; Blue if it ever had none.
        auto& stored = DataStorageControl::MissileColorContrainer();
        if (auto it = stored.find(kind); it != stored.end()) colour = it->second;
    }
    m_missileColorType.SetValue(colour);
    DataStorageControl::SaveCurrentMissileColor(kind, colour);
}

void PlayerController::SelectMissile(Define::MissileType mType) { m_missileType.SetValue(mType); }

void PlayerController::SelectColor(Define::ColorType mColor) {
    m_missileColorType.SetValue(mColor);
    DataStorageControl::SaveCurrentMissileColor(m_missileType.Value(), mColor);
}

// Only the flag changes here; the colour stays as it is until a colour or another kind is
// selected.
void PlayerController::Refresh() { m_currentMissileColorOpen = DataStorageControl::IsBuyMissileColor(m_missileType.Value()); }

Engine::Routine PlayerController::IInit() { co_yield nullptr; }

Engine::Routine PlayerController::IDispose() { co_yield nullptr; }

} // namespace Kelvo::Model

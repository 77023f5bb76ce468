#pragma once
// PlayerController: the current missile kind and its colour, and whether
// the colours of that kind are unlocked. The HUD shows them and changes
// them through the view-model.
//
// The kind and colour outlive a game (the view-model is pooled): only the
// first game of a run starts with Acid. Main thread only.
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "game/common/Define.h"
#include "game/model/ControllerAbstruct.h"

namespace Kelvo::Model {

class PlayerController : public ControllerAbstruct {
    VW_COMPONENT(PlayerController)
public:
    Engine::ReactiveProperty<Define::MissileType>& CurrentMissileType() { return m_missileType; }
    Engine::ReactiveProperty<Define::ColorType>& CurrentMissileColorType() { return m_missileColorType; }
    bool CurrentMissileColorOpen() const { return m_currentMissileColorOpen; }

    void SelectMissile(Define::MissileType mType);
    // Also stores the colour for the current kind.
    void SelectColor(Define::ColorType mColor);
    // Re-reads whether the current kind's colours are unlocked.
    void Refresh();

    Engine::Routine IInit() override;
    Engine::Routine IDispose() override;

    template <class V> void Reflect(V& v) { ControllerAbstruct::Reflect(v); }

protected:
    // Once in the controller's life: Acid, and the colour follows each new kind.
    void Awake() override;

private:
    void MissileChanged(Define::MissileType kind);

    Engine::ReactiveProperty<Define::MissileType> m_missileType{Define::MissileType::Acid};
    Engine::ReactiveProperty<Define::ColorType> m_missileColorType{Define::ColorType::Blue};
    bool m_currentMissileColorOpen = false;
};

} // namespace Kelvo::Model

/*
 * Raises the trigger event on touch, then has the shooter leave the effect at the bullet's centre;
 * without a view-model none is left.
 */
#include "game/model/EffectBullet.h"

#include "game/model/ShooterController.h"
#include "game/viewmodel/GameViewModel.h"

namespace Kelvo::Model {

void EffectBullet::OnTrigger(Engine::Collider&) {
    TriggerEvent();
    Explosion();
}

void EffectBullet::Explosion() {
    if (auto* vm = ViewModel::GameViewModel::Instance()) vm->ShooterCntr()->EffectBullet(m_missileType, m_colorType, Center());
}

} // namespace Kelvo::Model

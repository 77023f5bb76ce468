/*
 * Raises the trigger event on touch and asks the shooter to lay a mine just short of the hit.
 */
#include "game/model/MineBullet.h"

#include "game/model/ShooterController.h"
#include "game/viewmodel/GameViewModel.h"

#include <glm/geometric.hpp>

namespace Kelvo::Model {

void MineBullet::OnTrigger(Engine::Collider&) {
    TriggerEvent();
    Explosion();
}

void MineBullet::Explosion() {
    const Engine::Vector3 c = Center();
    Engine::Vector3 u = m_startPos - c;
    const float len = glm::length(u);
    // A flight from (0, 0, 0) to (0, 0, 10) gives u = (0, 0, -1) and a mine at (0, 0, 9); with no
    // distance flown it lies at the centre itself.
    u = len <= 1e-5f ? Engine::Vector3(0) : u / len;
    if (auto* vm = ViewModel::GameViewModel::Instance()) vm->ShooterCntr()->SubBullet(m_missileType, m_colorType, c + u);
}

} // namespace Kelvo::Model

#pragma once
// VoxelSubBullet: a secondary bullet that a bullet leaves behind and that
// waits for the player (a mine). m_radius and m_power are its reach and the
// strength of its blast. The shooter keeps the laid ones.
#include "engine/core/Component.h"

namespace Kelvo::Model {

class VoxelSubBullet : public Engine::Behaviour {
public:
    // Laid: ready and waiting.
    virtual void Init() = 0;
    // Back to the pool, unexploded or after its blast.
    virtual void Dispose() = 0;
    // Goes off; gives itself back to the pool shortly after.
    virtual void Explosion() = 0;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_radius", m_radius);
        v("m_power", m_power);
    }

    float m_radius = 0.0f;
    float m_power = 0.0f;
};

} // namespace Kelvo::Model

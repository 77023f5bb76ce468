#pragma once
// Mine: a laid mine. m_mineGO is the resting mine (a small model with a
// blinking light), m_explosionGO its blast; both are children of the
// template. Explosion() sets loose every voxel on the layer "Voxel" within
// m_radius, pushed up and out from the mine, registers them, and gives the
// mine back to the pool one frame and 1000 ms later.
#include "engine/core/GameObject.h"
#include "game/model/VoxelSubBullet.h"

namespace Kelvo::Model {

class Mine : public VoxelSubBullet {
    VW_COMPONENT(Mine)
public:
    void Init() override;
    void Dispose() override;
    void Explosion() override;

    // The upward modifier of the blast: the push comes from below the mine.
    static constexpr float UpwardsModifier = 30.0f;
    static constexpr int32_t DisposeDelayMilliseconds = 1000;

    template <class V> void Reflect(V& v) {
        VoxelSubBullet::Reflect(v);
        v("m_mineGO", m_mineGO);
        v("m_explosionGO", m_explosionGO);
    }

    Engine::Ref<Engine::GameObject> m_mineGO;
    Engine::Ref<Engine::GameObject> m_explosionGO;

private:
    Engine::Routine IDisposeLater();
    uint64_t m_disposeRoutine = 0;
};

} // namespace Kelvo::Model

#pragma once
// LightBullet: flashes its own point lights in the bullet's colour at
// intensity 15, fading to nothing over 2.5 s (Sparkle's also spiral out for
// 2 s). Voxels are not touched.
#include "engine/core/Component.h"
#include "game/model/VoxelBullet.h"

#include <vector>

namespace Engine { class Light; }

namespace Kelvo::Model {

class LightBullet : public VoxelBullet {
    VW_COMPONENT(LightBullet)
public:
    static constexpr float FlashIntensity = 15.0f;
    static constexpr float FadeDuration = 2.5f;
    static constexpr float SpiralDuration = 2.0f;

    template <class V> void Reflect(V& v) {
        VoxelBullet::Reflect(v);
        v("m_light", m_light);
    }

    std::vector<Engine::Ref<Engine::Light>> m_light;

protected:
    void Awake() override;
    void OnTrigger(Engine::Collider& col) override;
    void Explosion() override;

private:
    // Where each light sits in the template: a flash starts there, wherever
    // the last flight's spiral left it.
    std::vector<Engine::Vector3> m_lightHome;
};

} // namespace Kelvo::Model

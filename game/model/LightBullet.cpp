/*
 * Plays a flash on the bullet's own lights. Awake() records where they sit, and each Explosion()
 * puts them back there before setting colour and brightness and starting the tweens.
 */
#include "game/model/LightBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/LightTween.h"
#include "engine/tween/Tweens.h"

namespace Kelvo::Model {

void LightBullet::Awake() {
    VoxelBullet::Awake();
    // A missing light still adds an entry, which keeps the index in m_lightHome equal to the index
    // in m_light.
    for (auto& ref : m_light) m_lightHome.push_back(ref ? ref->GetTransform()->LocalPosition() : Engine::Vector3(0));
}

void LightBullet::OnTrigger(Engine::Collider&) {
    TriggerEvent();
    Explosion();
}

void LightBullet::Explosion() {
    for (size_t i = 0; i < m_light.size(); ++i) {
        Engine::Light* light = m_light[i].Get();
        if (!light) continue;
        if (i < m_lightHome.size()) light->GetTransform()->SetLocalPosition(m_lightHome[i]);
        light->m_color = Define::GetColorTypeToColor(m_colorType);
        light->SetIntensity(FlashIntensity);
        if (m_missileType == Define::MissileType::Sparkle)
            Engine::Tweens::Spiral(light->GetTransform(), SpiralDuration);
        // The fade starts from the intensity set just above, so that line has to come first.
        Engine::Tweens::Intensity(light, 0.0f, FadeDuration)->SetEase(Engine::Ease::Flash);
    }
}

} // namespace Kelvo::Model

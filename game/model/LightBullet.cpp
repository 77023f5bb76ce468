#include "game/model/LightBullet.h"

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/LightTween.h"
#include "engine/tween/Tweens.h"

namespace Kelvo::Model {

void LightBullet::OnTrigger(Engine::Collider&) {
    TriggerEvent();
    Explosion();
}

void LightBullet::Explosion() {
    for (auto& ref : m_light) {
        Engine::Light* light = ref.Get();
        if (!light) continue;
        light->m_color = Define::GetColorTypeToColor(m_colorType);
        light->SetIntensity(FlashIntensity);
        if (m_missileType == Define::MissileType::Sparkle)
            Engine::Tweens::Spiral(light->GetTransform(), SpiralDuration);
        Engine::Tweens::Intensity(light, 0.0f, FadeDuration)->SetEase(Engine::Ease::Flash);
    }
}

} // namespace Kelvo::Model

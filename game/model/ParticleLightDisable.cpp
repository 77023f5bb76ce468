/*
 * Disables the light components and not their objects, so whatever else sits on those objects
 * stays active.
 */
#include "game/model/ParticleLightDisable.h"

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"

namespace Kelvo::Model {

void ParticleLightDisable::Awake() {
    for (Engine::Light* light : GetGameObject()->GetComponentsInChildren<Engine::Light>(false))
        if (light->IsActiveAndEnabled()) light->SetEnabled(false);
}

} // namespace Kelvo::Model

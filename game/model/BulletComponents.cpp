/*
 * Registers the bullet classes, the mine and the particle light component with the engine's
 * component registry, once per process.
 */
#include "game/model/BulletComponents.h"

#include "engine/core/Serialize.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "game/model/EffectBullet.h"
#include "game/model/ExplosionBullet.h"
#include "game/model/LightBullet.h"
#include "game/model/Mine.h"
#include "game/model/MineBullet.h"
#include "game/model/PaintBullet.h"
#include "game/model/ParticleLightDisable.h"
#include "game/model/ScaleBullet.h"

namespace Kelvo::Model {

void RegisterBulletComponents() {
    // Set before the registrations run, so later calls return at once. A new bullet class needs
    // its own line below, as nothing here finds classes by itself.
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::Register<ExplosionBullet>();
    Engine::ComponentRegistry::Register<PaintBullet>();
    Engine::ComponentRegistry::Register<ScaleBullet>();
    Engine::ComponentRegistry::Register<LightBullet>();
    Engine::ComponentRegistry::Register<MineBullet>();
    Engine::ComponentRegistry::Register<EffectBullet>();
    Engine::ComponentRegistry::Register<Mine>();
    Engine::ComponentRegistry::Register<ParticleLightDisable>();
}

} // namespace Kelvo::Model

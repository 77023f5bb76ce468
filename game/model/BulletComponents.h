#pragma once
// Registers the bullet classes, the mine and ParticleLightDisable for
// prefabs and Instantiate. Idempotent.
namespace Kelvo::Model {
void RegisterBulletComponents();
}

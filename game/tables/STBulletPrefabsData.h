#pragma once
// STBulletPrefabsData: the bullet template fired for each missile kind. The
// template's root carries the bullet component (the plain bullet or one of
// its derived kinds); take it with GetComponent.
//
// File ("Data/STBullet/STBulletPrefabsData.asset"):
//   {"m_bulletPrefabList": [{"Type": "Acid", "Bullet": {"ref": "<prefab resource path>"}}, ...]}
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "game/common/Define.h"

#include <vector>

namespace Kelvo::ScriptableObj {

struct BulletPrefab {
    Define::MissileType Type = Define::MissileType::Acid;
    Engine::Ref<Engine::GameObject> Bullet;

    template <class V> void Reflect(V& v) {
        v("Type", Type);
        v("Bullet", Bullet);
    }
};

class STBulletPrefabsData : public Engine::ScriptableObject {
public:
    const std::vector<BulletPrefab>& BulletPrefabList() const { return m_bulletPrefabList; }

    template <class V> void Reflect(V& v) { v("m_bulletPrefabList", m_bulletPrefabList); }

    std::vector<BulletPrefab> m_bulletPrefabList;
};

} // namespace Kelvo::ScriptableObj

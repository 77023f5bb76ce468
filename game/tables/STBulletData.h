#pragma once
// STBulletData: the visuals of each missile kind — the flying missile, its
// explosion and its secondary bullet — each either one template for every
// colour or one per colour, told apart by the colour's name in the
// template's object name ("Plasma_Red").
//
// File ("Data/STBullet/STBulletData.asset"):
//   {"m_bulletList": [{"missileType": "Acid",
//                      "m_MissileContainer": [{"ref": "<prefab resource path>"}, ...],
//                      "m_ExplosionContainer": [...], "m_SubContainer": [...]}, ...]}
// m_SubContainer may be left out: the kind has no secondary bullet.
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "game/common/Define.h"

#include <vector>

namespace Kelvo::ScriptableObj {

struct BulletData {
    Define::MissileType missileType = Define::MissileType::Acid;
    std::vector<Engine::Ref<Engine::GameObject>> m_MissileContainer;
    std::vector<Engine::Ref<Engine::GameObject>> m_ExplosionContainer;
    std::vector<Engine::Ref<Engine::GameObject>> m_SubContainer;

    template <class V> void Reflect(V& v) {
        v("missileType", missileType);
        v("m_MissileContainer", m_MissileContainer);
        v("m_ExplosionContainer", m_ExplosionContainer);
        v("m_SubContainer", m_SubContainer);
    }
};

class STBulletData : public Engine::ScriptableObject {
public:
    const std::vector<BulletData>& BulletList() const { return m_bulletList; }

    template <class V> void Reflect(V& v) { v("m_bulletList", m_bulletList); }

    std::vector<BulletData> m_bulletList;
};

} // namespace Kelvo::ScriptableObj

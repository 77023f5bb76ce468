#pragma once
// STMapData: the play maps — the scenery template placed in the game scene
// and the thumbnail shown in the map selection.
//
// File ("Data/STMap/STMapPrefabsData.asset"):
//   {"m_mapList": [{"m_mapType": "Defalut", "m_mapGO": {"ref": "<prefab>"},
//                   "m_texture": "<texture resource path>"}, ...]}
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "game/common/Define.h"

#include <memory>
#include <vector>

namespace Kelvo::ScriptableObj {

struct MapData {
    Define::MapType m_mapType = Define::MapType::Defalut;
    Engine::Ref<Engine::GameObject> m_mapGO;
    std::shared_ptr<Engine::Texture2D> m_texture;

    template <class V> void Reflect(V& v) {
        v("m_mapType", m_mapType);
        v("m_mapGO", m_mapGO);
        v("m_texture", m_texture);
    }
};

class STMapData : public Engine::ScriptableObject {
public:
    const std::vector<MapData>& MapList() const { return m_mapList; }

    template <class V> void Reflect(V& v) { v("m_mapList", m_mapList); }

    std::vector<MapData> m_mapList;
};

} // namespace Kelvo::ScriptableObj

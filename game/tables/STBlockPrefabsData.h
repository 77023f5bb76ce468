#pragma once
// STBlockPrefabsData: the vehicle models. Each has the plain model whose mesh
// is voxelized for play (OrizinBlock) and the model shown in the main-menu
// showroom (VoxelBlock); both are templates whose root carries a MainBlock.
//
// File ("Data/STBlock/STBlockPrefabsData.asset"):
//   {"m_carModelList": [{"m_carType": "Car1", "OrizinBlock": {"ref": "<prefab>"},
//                        "VoxelBlock": {"ref": "<prefab>"}}, ...]}
#include "engine/core/Asset.h"
#include "game/common/Define.h"
#include "game/view/MainBlock.h"

#include <vector>

namespace Kelvo::ScriptableObj {

struct CarModelData {
    Define::CarType m_carType = Define::CarType::Car1;
    Engine::Ref<View::MainBlock> OrizinBlock;
    Engine::Ref<View::MainBlock> VoxelBlock;

    Define::CarType CarType() const { return m_carType; }

    template <class V> void Reflect(V& v) {
        v("m_carType", m_carType);
        v("OrizinBlock", OrizinBlock);
        v("VoxelBlock", VoxelBlock);
    }
};

class STBlockPrefabsData : public Engine::ScriptableObject {
public:
    const std::vector<CarModelData>& CatModelList() const { return m_carModelList; }

    template <class V> void Reflect(V& v) { v("m_carModelList", m_carModelList); }

    std::vector<CarModelData> m_carModelList;
};

} // namespace Kelvo::ScriptableObj

#pragma once
// DataStorageControl: what the game remembers between launches — the main
// selection, the unlocks bought with rewarded ads, the colour chosen for each
// missile — and the option ranges.
//
// Every operation that changes stored data writes it to the save store at
// once; ILoad() writes nothing. A stored value that cannot be read (a damaged
// or foreign value under one of the keys) is logged by the store and the
// first-start value is kept for that key alone; the other keys still load.
// Inside a readable list or map, an element that cannot be read costs that
// element alone. A stored selection out of range (a vehicle or map that no
// member has, a voxel level outside 1..5) is clamped to the nearest valid
// value with one log line; a colour that no member has keeps Blue.
//
// Saving: each operation that stores returns true when the store holds the
// result (it is on disk, or the store lives in memory for this run) and
// false when it could not be saved (logged by the store; for example the
// store is read-only, see SaveStore::SavingOff()). A failed unlock changes
// nothing in memory either, so it is not shown as owned; a failed change of
// the selection or of a chosen colour stays in memory for this run. The
// unlocks and chosen colours are merged with what is stored (another running
// copy of the game may have saved since), and the containers are refreshed
// from the merged result. Operations that change nothing return true.
// Main thread only.
#include "engine/routine/Routine.h"
#include "engine/rx/ReactiveProperty.h"
#include "game/common/Define.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kelvo::Control {

struct DataStorageControl {
    // The main selection, in stored field order.
    struct MainData {
        int32_t CurrentCarIndex = 0;  // always equal to CarType as a number
        Define::CarType CarType = Define::CarType::Car1;  // NONE: the game cannot start
        Define::ColorType ColorType = Define::ColorType::Blue;
        Define::MapType MapType = Define::MapType::Defalut;
        int32_t VoxelLevel = 3;
        bool VoxelFill = false;

        template <class V> void Reflect(V& v) {
            v("CurrentCarIndex", CurrentCarIndex);
            v("CarType", CarType);
            v("ColorType", ColorType);
            v("MapType", MapType);
            v("VoxelLevel", VoxelLevel);
            v("VoxelFill", VoxelFill);
        }
        bool operator==(const MainData&) const = default;
    };

    // The slider ranges of the options.
    struct OptionValue {
        Define::MovementLimit BulletStartPosition{0.1f, 5.0f};
        Define::MovementLimit BulletLoopIntervalGuide{0.01f, 0.25f};
        Define::MovementLimit BulletSpeedGuide{1000.0f, 3000.0f};
        Define::MovementLimit CameraMoveGuide{0.05f, 0.2f};
        Define::MovementLimit CameraZoomGuide{10.0f, 100.0f};
        Define::MovementLimit BlockWeightGuide{1.0f, 10.0f};
    };

    using CarColorMap = std::map<Define::CarType, Define::ColorType>;
    using MissileColorMap = std::map<Define::MissileType, Define::ColorType>;

    // First-start values (set-up routine), then the stored ones; then one frame.
    static Engine::Routine ILoad();

    static const OptionValue& Option();
    // Observers poll its fields. The main menu changes ColorType in place
    // (MutableValue); that reaches the store with the next store of MainRP.
    static Engine::ReactiveProperty<MainData>& MainRP();
    static CarColorMap& BuyBlockContainer();
    static std::vector<Define::MapType>& BuyMapContainer();
    static std::vector<Define::MissileType>& BuyMissileColorContainer();
    static MissileColorMap& MissileColorContrainer();

    static bool SetMainCurrentCarIndex(int32_t index);
    static bool SetMainLevel(int32_t level);
    static bool SetMainMap(Define::MapType map);
    static bool SetMainFill(bool isFill);

    static bool IsBuyBlock(Define::CarType carType);
    // Unlocks a vehicle's colours with a first colour; an unlocked one is left as it is.
    static bool SaveAddCarAndColor(Define::CarType car, Define::ColorType color);
    // The colour last chosen for an unlocked vehicle; a locked one is left alone.
    static bool SaveCurrentCarAndColor(Define::CarType car, Define::ColorType color);
    static bool IsBuyMap(Define::MapType mapType);
    static bool SaveAddMap(Define::MapType map);
    static bool IsBuyMissileColor(Define::MissileType missile);
    // Unlocks a missile kind's colours, starting at Blue; an unlocked kind keeps its colour.
    static bool BuyMissileColor(Define::MissileType missile);
    static bool SaveCurrentMissileColor(Define::MissileType missile, Define::ColorType color);

private:
    static Engine::Routine ISetup();
    static bool StoreMain();
};

} // namespace Kelvo::Control

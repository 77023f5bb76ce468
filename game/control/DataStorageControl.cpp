#include "game/control/DataStorageControl.h"

#include "engine/save/SaveValue.h"
#include "game/control/UserControl.h"
#include "game/data/DataKey.h"

#include <algorithm>

namespace Kelvo::Control {

namespace {

using C = Define::ColorType;
using M = Define::MissileType;

struct Storage {
    DataStorageControl::OptionValue option;
    // One holder for the whole run, so a reference taken before a load
    // never dangles; loads assign its value.
    Engine::ReactiveProperty<DataStorageControl::MainData> main;
    DataStorageControl::CarColorMap buyBlock;
    std::vector<Define::MapType> buyMap;
    std::vector<Define::MissileType> buyMissileColor;
    DataStorageControl::MissileColorMap missileColor;
};

Storage& State() {
    static Storage s;
    return s;
}

Data::DataKey& Keys() { return *Data::DataKey::instance(); }
Engine::SaveStore& Store() { return Engine::SaveStore::Current(); }

template <class T>
void Save(const std::string& key, const T& value) {
    Engine::SaveValue(Store(), key, value);
}

// Replaces `into` with the stored value when there is a readable one.
template <class T>
void LoadInto(const std::string& key, T& into) {
    if (!Store().HasKey(key)) return;
    if (auto v = Engine::LoadValue<T>(Store(), key, into)) into = std::move(*v);
}

template <class T>
bool Contains(const std::vector<T>& list, T v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

} // namespace

const DataStorageControl::OptionValue& DataStorageControl::Option() { return State().option; }
Engine::ReactiveProperty<DataStorageControl::MainData>& DataStorageControl::MainRP() { return State().main; }
DataStorageControl::CarColorMap& DataStorageControl::BuyBlockContainer() { return State().buyBlock; }
std::vector<Define::MapType>& DataStorageControl::BuyMapContainer() { return State().buyMap; }
std::vector<Define::MissileType>& DataStorageControl::BuyMissileColorContainer() { return State().buyMissileColor; }
DataStorageControl::MissileColorMap& DataStorageControl::MissileColorContrainer() { return State().missileColor; }

Engine::Routine DataStorageControl::ISetup() {
    auto& s = State();
    s.option = OptionValue{};
    s.main.SetValue(MainData{});
    s.buyBlock = {{Define::CarType::Policecar, C::OnlyOne}};
    s.buyMap = {Define::MapType::Defalut};
    s.buyMissileColor = {M::Frost, M::Shadow, M::Storm};
    s.missileColor.clear();
    co_yield nullptr;
}

Engine::Routine DataStorageControl::ILoad() {
    co_yield ISetup();
    UserControl::Load();

    auto& s = State();
    const auto& k = Keys();
    if (Store().HasKey(k.MainKey())) {
        MainData stored = s.main.Value();
        LoadInto(k.MainKey(), stored);
        s.main.SetValue(stored);
    }
    LoadInto(k.MissileColorKey(), s.missileColor);
    if (Store().HasKey(k.BuyBlockKey())) {
        LoadInto(k.BuyBlockKey(), s.buyBlock);
        s.buyBlock.try_emplace(Define::CarType::Policecar, C::OnlyOne);
    }
    if (Store().HasKey(k.BuyMapKey())) {
        LoadInto(k.BuyMapKey(), s.buyMap);
        if (!Contains(s.buyMap, Define::MapType::Defalut)) s.buyMap.push_back(Define::MapType::Defalut);
    }
    if (Store().HasKey(k.BuyMissileColorKey())) {
        LoadInto(k.BuyMissileColorKey(), s.buyMissileColor);
        for (M always : {M::Frost, M::Shadow, M::Storm})
            if (!Contains(s.buyMissileColor, always)) s.buyMissileColor.push_back(always);
    }
    co_yield nullptr;
}

void DataStorageControl::StoreMain() { Save(Keys().MainKey(), MainRP().Value()); }

namespace {
// Observers hear of the new selection before it is stored.
template <class F>
void ChangeMain(F change) {
    DataStorageControl::MainData d = DataStorageControl::MainRP().Value();
    change(d);
    DataStorageControl::MainRP().SetValue(d);
}
} // namespace

void DataStorageControl::SetMainCurrentCarIndex(int32_t index) {
    ChangeMain([index](MainData& d) {
        d.CurrentCarIndex = index;
        d.CarType = static_cast<Define::CarType>(index);
    });
    StoreMain();
}

void DataStorageControl::SetMainLevel(int32_t level) {
    ChangeMain([level](MainData& d) { d.VoxelLevel = level; });
    StoreMain();
}

void DataStorageControl::SetMainMap(Define::MapType map) {
    ChangeMain([map](MainData& d) { d.MapType = map; });
    StoreMain();
}

void DataStorageControl::SetMainFill(bool isFill) {
    ChangeMain([isFill](MainData& d) { d.VoxelFill = isFill; });
    StoreMain();
}

bool DataStorageControl::IsBuyBlock(Define::CarType carType) { return BuyBlockContainer().count(carType) > 0; }

void DataStorageControl::SaveAddCarAndColor(Define::CarType car, Define::ColorType color) {
    if (IsBuyBlock(car)) return;
    BuyBlockContainer()[car] = color;
    Save(Keys().BuyBlockKey(), BuyBlockContainer());
}

void DataStorageControl::SaveCurrentCarAndColor(Define::CarType car, Define::ColorType color) {
    if (!IsBuyBlock(car)) return;
    BuyBlockContainer()[car] = color;
    Save(Keys().BuyBlockKey(), BuyBlockContainer());
}

bool DataStorageControl::IsBuyMap(Define::MapType mapType) { return Contains(BuyMapContainer(), mapType); }

void DataStorageControl::SaveAddMap(Define::MapType map) {
    if (IsBuyMap(map)) return;
    BuyMapContainer().push_back(map);
    Save(Keys().BuyMapKey(), BuyMapContainer());
}

bool DataStorageControl::IsBuyMissileColor(Define::MissileType missile) {
    return Contains(BuyMissileColorContainer(), missile);
}

void DataStorageControl::BuyMissileColor(Define::MissileType missile) {
    if (IsBuyMissileColor(missile)) return;
    BuyMissileColorContainer().push_back(missile);
    Save(Keys().BuyMissileColorKey(), BuyMissileColorContainer());
    SaveCurrentMissileColor(missile, C::Blue);
}

void DataStorageControl::SaveCurrentMissileColor(Define::MissileType missile, Define::ColorType color) {
    MissileColorContrainer()[missile] = color;
    Save(Keys().MissileColorKey(), MissileColorContrainer());
}

} // namespace Kelvo::Control

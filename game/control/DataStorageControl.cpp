/*
 * Keeps the player's selection, unlocks and colours in one in-memory state and mirrors changes to
 * the save store. ILoad first sets the first-start values, then lays each stored key over them, so
 * a key without a readable value keeps its default. Selection changes go through ChangeMain and
 * StoreMain, which overwrite the stored selection as a whole; unlocks and colours go through
 * Merge, which combines them with what is stored. ILoad has to finish before any change is made,
 * or defaults would be saved over the stored selection.
 */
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
    // A vehicle's presence as a key means it is unlocked; the value is the colour last chosen for
    // it.
    DataStorageControl::CarColorMap buyBlock;
    std::vector<Define::MapType> buyMap;
    std::vector<Define::MissileType> buyMissileColor;
    // Can lack an entry for an unlocked kind: ISetup unlocks three kinds and leaves this map
    // empty.
    DataStorageControl::MissileColorMap missileColor;
};

Storage& State() {
    static Storage s;
    return s;
}

Data::DataKey& Keys() { return *Data::DataKey::instance(); }
Engine::SaveStore& Store() { return Engine::SaveStore::Current(); }

template <class T>
bool Save(const std::string& key, const T& value) {
    return Engine::SaveValue(Store(), key, value);
}

// Replaces `into` with the stored value when there is a readable one.
template <class T>
void LoadInto(const std::string& key, T& into) {
    if (auto v = Engine::LoadValue<T>(Store(), key, into)) into = std::move(*v);
}

template <class T>
bool Contains(const std::vector<T>& list, T v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Unlocks only grow: what this copy owns is kept next to what is stored.
template <class T>
void Union(std::vector<T>& stored, const std::vector<T>& mine) {
    // Stored order comes first and missing elements are appended: stored {Frost, Shadow} with own
    // {Shadow, Storm} becomes {Frost, Shadow, Storm}.
    for (T v : mine)
        if (!Contains(stored, v)) stored.push_back(v);
}
template <class K, class V>
void Union(std::map<K, V>& stored, const std::map<K, V>& mine) {
    // For a key on both sides the stored value wins, so a caller that wants a new value to prevail
    // has to assign it in the change step.
    for (auto& [k, v] : mine) stored.try_emplace(k, v);
}

// Stores container `mine` merged with the stored one and changed by
// `change`; on success `mine` becomes the stored result. False (and `mine`
// unchanged) when it could not be saved.
template <class T, class F>
bool Merge(const std::string& key, T& mine, F change) {
    // The union runs before the change, so the change sees everything owned on either side and has
    // the last word.
    auto stored = Engine::UpdateValue<T>(Store(), key, mine, [&](T& v) {
        Union(v, mine);
        change(v);
    });
    if (!stored) return false;
    mine = std::move(*stored);
    return true;
}

// The nearest member between `low` and `high` for a stored number that no
// member has; empty when the value is fine.
template <class E>
std::string ClampMember(Engine::SaveCodec::json& j, const char* field, E low, E high) {
    auto it = j.find(field);
    // A missing field or one that is not an integer is left for the decoder to deal with.
    if (it == j.end() || !it->is_number_integer()) return {};
    int64_t n = it->get<int64_t>();
    // The 32-bit range is checked before the cast: 4294967296 could otherwise wrap to 0 and pass
    // as a valid member.
    if (n >= INT32_MIN && n <= INT32_MAX && Engine::SaveCodec::IsMember(static_cast<E>(n))) return {};
    int64_t clamped = std::clamp<int64_t>(n, static_cast<int64_t>(low), static_cast<int64_t>(high));
    *it = clamped;
    return std::string(field) + " " + std::to_string(n) + " is not a member, using " +
           Engine::EnumName(static_cast<E>(clamped));
}

// The stored selection with its out-of-range values clamped (one log line
// for the key, with anything else that could not be read).
void LoadMain(DataStorageControl::MainData& into) {
    const std::string& key = Keys().MainKey();
    auto stored = Store().Get(key);
    if (!stored) return;
    // Parsing is told not to throw. Unreadable text gives a value that is not an object, so the
    // clamping below is skipped and DecodeValue decides the outcome.
    auto j = Engine::SaveCodec::json::parse(stored->json, nullptr, false);
    std::vector<std::string> notes;
    if (j.is_object()) {
        for (std::string note : {ClampMember(j, "CarType", Define::CarType::Car1, Define::CarType::Truck2),
                                 ClampMember(j, "MapType", Define::MapType::Defalut, Define::MapType::Cemetery)})
            if (!note.empty()) notes.push_back(note);
        auto level = j.find("VoxelLevel");
        if (level != j.end() && level->is_number()) {
            double n = level->get<double>();
            // Compared as a double, so fractions and very large numbers are handled too: 0.5
            // becomes 1, 9 becomes 5, and 3 is left alone.
            if (n < 1 || n > 5) {
                int64_t clamped = n < 1 ? 1 : 5;
                notes.push_back("VoxelLevel " + level->dump() + " is outside 1..5, using " + std::to_string(clamped));
                *level = clamped;
            }
        }
    }
    auto v = Engine::DecodeValue<DataStorageControl::MainData>(key, stored->type, j, into, notes);
    if (!v) return;
    // The index always names the vehicle.
    v->CurrentCarIndex = static_cast<int32_t>(v->CarType);
    into = *v;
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
    // Has to come first: it resets every container, so running it after the loads would wipe what
    // they read.
    co_yield ISetup();
    UserControl::Load();

    auto& s = State();
    const auto& k = Keys();
    {
        // Loads into a copy and sets it once, so the shared holder receives the selection only
        // after clamping and decoding.
        MainData stored = s.main.Value();
        LoadMain(stored);
        s.main.SetValue(stored);
    }
    LoadInto(k.MissileColorKey(), s.missileColor);
    LoadInto(k.BuyBlockKey(), s.buyBlock);
    // A loaded map replaces the defaults entirely, so the always-owned vehicle is put back if the
    // stored map lacks it; a stored colour for it is kept. The map and missile lists below get the
    // same treatment.
    s.buyBlock.try_emplace(Define::CarType::Policecar, C::OnlyOne);
    LoadInto(k.BuyMapKey(), s.buyMap);
    if (!Contains(s.buyMap, Define::MapType::Defalut)) s.buyMap.push_back(Define::MapType::Defalut);
    LoadInto(k.BuyMissileColorKey(), s.buyMissileColor);
    for (M always : {M::Frost, M::Shadow, M::Storm})
        if (!Contains(s.buyMissileColor, always)) s.buyMissileColor.push_back(always);
    co_yield nullptr;
}

bool DataStorageControl::StoreMain() { return Save(Keys().MainKey(), MainRP().Value()); }

namespace {
// Observers hear of the new selection before it is stored.
template <class F>
void ChangeMain(F change) {
    // Changes a copy and sets it once, so an operation that alters several fields reaches
    // observers as one new value.
    DataStorageControl::MainData d = DataStorageControl::MainRP().Value();
    change(d);
    DataStorageControl::MainRP().SetValue(d);
}
} // namespace

bool DataStorageControl::SetMainCurrentCarIndex(int32_t index) {
    // Both fields change together to keep the index equal to the vehicle's number. The index is
    // cast unchecked, so the caller must pass a number that belongs to a vehicle.
    ChangeMain([index](MainData& d) {
        d.CurrentCarIndex = index;
        d.CarType = static_cast<Define::CarType>(index);
    });
    return StoreMain();
}

bool DataStorageControl::SetMainLevel(int32_t level) {
    // Stored as given; the caller keeps it within 1..5, the range LoadMain enforces on the next
    // load.
    ChangeMain([level](MainData& d) { d.VoxelLevel = level; });
    return StoreMain();
}

bool DataStorageControl::SetMainMap(Define::MapType map) {
    ChangeMain([map](MainData& d) { d.MapType = map; });
    return StoreMain();
}

bool DataStorageControl::SetMainFill(bool isFill) {
    ChangeMain([isFill](MainData& d) { d.VoxelFill = isFill; });
    return StoreMain();
}

bool DataStorageControl::IsBuyBlock(Define::CarType carType) { return BuyBlockContainer().count(carType) > 0; }

bool DataStorageControl::SaveAddCarAndColor(Define::CarType car, Define::ColorType color) {
    // Already owned counts as success, and nothing is written.
    if (IsBuyBlock(car)) return true;
    // Unlocked by another copy meanwhile: its colour stays.
    return Merge(Keys().BuyBlockKey(), BuyBlockContainer(), [&](CarColorMap& m) { m.try_emplace(car, color); });
}

bool DataStorageControl::SaveCurrentCarAndColor(Define::CarType car, Define::ColorType color) {
    if (!IsBuyBlock(car)) return true;
    // Set in memory before saving, so the choice holds for this run even if the merge fails.
    BuyBlockContainer()[car] = color;
    // The assignment is needed although memory already holds the new colour: the union keeps the
    // stored one, so a stored Blue would otherwise survive the change.
    return Merge(Keys().BuyBlockKey(), BuyBlockContainer(), [&](CarColorMap& m) { m[car] = color; });
}

bool DataStorageControl::IsBuyMap(Define::MapType mapType) { return Contains(BuyMapContainer(), mapType); }

bool DataStorageControl::SaveAddMap(Define::MapType map) {
    if (IsBuyMap(map)) return true;
    return Merge(Keys().BuyMapKey(), BuyMapContainer(), [&](std::vector<Define::MapType>& l) {
        // Checked again inside the merge, because the stored list may already contain the map even
        // though this copy's list did not.
        if (!Contains(l, map)) l.push_back(map);
    });
}

bool DataStorageControl::IsBuyMissileColor(Define::MissileType missile) {
    return Contains(BuyMissileColorContainer(), missile);
}

bool DataStorageControl::BuyMissileColor(Define::MissileType missile) {
    if (IsBuyMissileColor(missile)) return true;
    bool already = false;  // unlocked by another copy, which may have chosen its colour
    if (!Merge(Keys().BuyMissileColorKey(), BuyMissileColorContainer(), [&](std::vector<M>& l) {
            // The early return has ruled out this copy's own list, so finding the kind here means
            // it came from the store.
            already = Contains(l, missile);
            if (!already) l.push_back(missile);
        }))
        return false;
    MissileColorContrainer().try_emplace(missile, C::Blue);
    return Merge(Keys().MissileColorKey(), MissileColorContrainer(), [&](MissileColorMap& m) {
        // A kind unlocked elsewhere keeps its stored colour and gets Blue only if it has none. A
        // fresh unlock is forced to Blue, replacing any colour recorded for the kind earlier.
        if (already) m.try_emplace(missile, C::Blue);
        else m[missile] = C::Blue;
    });
}

bool DataStorageControl::SaveCurrentMissileColor(Define::MissileType missile, Define::ColorType color) {
    // Unlike the vehicle version, this records the colour without checking that the kind is
    // unlocked.
    MissileColorContrainer()[missile] = color;
    return Merge(Keys().MissileColorKey(), MissileColorContrainer(), [&](MissileColorMap& m) { m[missile] = color; });
}

} // namespace Kelvo::Control
